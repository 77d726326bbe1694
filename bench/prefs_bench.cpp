// The preferences store: a durable write (set + flush) against the floor of any durable small
// write, a file written to a temporary name, fsynced and renamed, in the same run and the same
// folder. Target: p99 of the durable write at most twice the floor's p99. Also the in-memory
// read a frame pays for a value.
//
// The folder must sit on a real disk (a tmpfs makes fsync free and both figures meaningless):
// DRAWFIX_BENCH_DIR names it, else the system's temporary folder is used.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/prefs/prefs_store.h"

namespace fs = std::filesystem;
using engine::prefs::PrefsStore;

namespace {

fs::path BenchDir(const char* name) {
    const char* env = std::getenv("DRAWFIX_BENCH_DIR");
    fs::path dir = (env && *env ? fs::path(env) : fs::temp_directory_path()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Times each iteration on its own and reports the median and the 99th percentile in µs.
class Percentiles {
public:
    explicit Percentiles(benchmark::State& state) : _state(state) {
        _samples.reserve(static_cast<std::size_t>(state.max_iterations));
    }
    ~Percentiles() {
        if (_samples.empty()) return;
        std::sort(_samples.begin(), _samples.end());
        const auto at = [&](double q) {
            return _samples[std::min(_samples.size() - 1, static_cast<std::size_t>(q * _samples.size()))];
        };
        _state.counters["p50_us"] = at(0.50);
        _state.counters["p99_us"] = at(0.99);
        _state.counters["max_us"] = _samples.back();
    }
    template <class F>
    void Time(F&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        _state.SetIterationTime(seconds);
        _samples.push_back(seconds * 1e6);
    }

private:
    benchmark::State& _state;
    std::vector<double> _samples;
};

void BM_PrefsDurableWrite(benchmark::State& state) {
    const fs::path dir = BenchDir("drawfix-prefs-bench");
    {
        auto opened = PrefsStore::Open(PrefsStore::FileIn(dir));
        if (!opened) {
            state.SkipWithError(opened.error().c_str());
            return;
        }
        PrefsStore& store = *opened.value();
        // A store of realistic size: the game's keys plus the SDK's.
        for (int i = 0; i < 60; ++i) store.SetInt(engine::Format("Key{}", i), i);
        (void)store.Flush();
        std::int32_t coins = 0;
        Percentiles timing(state);
        for (auto _ : state) {
            timing.Time([&] {
                store.SetInt("TotalCoin", ++coins);
                if (!store.Flush()) state.SkipWithError("flush failed");
            });
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsDurableWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_FileWriteFsyncRenameFloor(benchmark::State& state) {
    const fs::path dir = BenchDir("drawfix-floor-bench");
    const std::string tmp = (dir / "value.tmp").string();
    const std::string final = (dir / "value").string();
    std::int32_t coins = 0;
    Percentiles timing(state);
    for (auto _ : state) {
        timing.Time([&] {
            const std::string text = engine::Format("TotalCoin={}\n", ++coins);
            const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const bool ok = fd >= 0 &&
                            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                            ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            if (!ok || ::rename(tmp.c_str(), final.c_str()) != 0) state.SkipWithError("write failed");
        });
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FileWriteFsyncRenameFloor)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_PrefsRead(benchmark::State& state) {
    auto store = PrefsStore::OpenInMemory();
    for (int i = 0; i < 60; ++i) store->SetInt(engine::Format("Key{}", i), i);
    store->SetInt("ClearedLevel", 12);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("ClearedLevel"));
}
BENCHMARK(BM_PrefsRead);

}  // namespace

BENCHMARK_MAIN();
