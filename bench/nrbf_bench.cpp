// Encode and decode of a 200-entry Dictionary<int,bool>, the size of a well-played skin registry.
#include <benchmark/benchmark.h>

#include "engine/prefs/nrbf.h"

namespace {

using engine::prefs::NrbfIntBoolDict;

NrbfIntBoolDict TwoHundred() {
    NrbfIntBoolDict dict;
    // The step of 7 keeps the 200 keys distinct, running from -300 (k = 0) to 1093 (k = 199), so
    // both signs are encoded; 67 of the values are true.
    for (int k = 0; k < 200; ++k) dict.Add(k * 7 - 300, k % 3 == 0);
    return dict;
}

void BM_NrbfEncodeDict200(benchmark::State& state) {
    const NrbfIntBoolDict dict = TwoHundred();
    for (auto _ : state) benchmark::DoNotOptimize(engine::prefs::EncodeNrbf(dict));
}
BENCHMARK(BM_NrbfEncodeDict200)->Unit(benchmark::kMicrosecond);

void BM_NrbfDecodeDict200(benchmark::State& state) {
    // Encoded once ahead of the loop, so the timing covers decoding alone.
    const std::string text = engine::prefs::EncodeNrbf(TwoHundred());
    for (auto _ : state) {
        auto dict = engine::prefs::DecodeNrbfAs<NrbfIntBoolDict>(text);
        if (!dict) state.SkipWithError(dict.error().c_str());
        benchmark::DoNotOptimize(dict);
    }
    // Throughput counts encoded bytes read, not the size of the decoded dictionary.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NrbfDecodeDict200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
