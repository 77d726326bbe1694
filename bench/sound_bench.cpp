// Sound effect costs on SDL's dummy audio driver: asking for an effect that starts on a free
// channel, and one that the coin pacing drops. Target: nothing allocated on the asking thread
// (the game asks from inside its frames), and well under a microsecond either way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/platform/audio.h"
#include "game/common/game_sounds.h"

namespace {

// Allocations made by this thread; the mixer's own thread is not the game's frame.
thread_local long allocations = 0;

}  // namespace

// GCC takes these replacements, seen in the same file as their callers, for a malloc freed by the
// wrong function; they are the pair that replaces the program's own.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using game::common::GameSound;
using game::common::GameSounds;

constexpr int CHANNELS = 16;  // the game's own mixer set-up

bool UseDummyAudio() {
    return ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
}

struct Sound {
    bool dummy = UseDummyAudio();  // before the audio below opens
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    engine::ScopedService<engine::platform::Audio> audio{std::make_unique<engine::platform::SdlAudio>(
        engine::platform::SdlAudioDef{.effectChannels = CHANNELS})};
    engine::ScopedService<engine::assets::Resources> resources{
        std::make_unique<engine::assets::Resources>(std::filesystem::path(DRAWFIX_SOURCE_DIR) / "content")};
    engine::ScopedService<GameSounds> sounds{std::make_unique<GameSounds>(*audio, *resources)};
};

void Report(benchmark::State& state, long allocated, long asks) {
    state.counters["allocs_per_ask"] = static_cast<double>(allocated) / static_cast<double>(asks);
}

// Each iteration fills the channels of a freshly opened mixer, one effect after another (timed by
// hand, so opening the mixer is left out); the figure is per ask.
void BM_AskForAnEffectThatStarts(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    long allocated = 0;
    long asks = 0;
    bool device = true;
    for (auto _ : state) {
        Sound s;
        device = device && static_cast<const engine::platform::SdlAudio&>(*s.audio).HasDevice();
        const long before = allocations;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < CHANNELS; ++i) GameSounds::Play(GameSound::Success);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        allocated += allocations - before;
        asks += CHANNELS;
        state.SetIterationTime(seconds / CHANNELS);
    }
    Report(state, allocated, asks);
    if (!device) state.SkipWithError("no audio device, not even SDL's dummy one");
}
BENCHMARK(BM_AskForAnEffectThatStarts)->UseManualTime()->Iterations(200);

void BM_AskForACoinThatThePacingDrops(benchmark::State& state) {
    Sound s;
    GameSounds::Play(GameSound::Coin);  // the coin of this instant; the rest are paced out
    const long before = allocations;
    long asks = 0;
    for (auto _ : state) {
        GameSounds::Play(GameSound::Coin);
        ++asks;
    }
    Report(state, allocations - before, asks);
}
BENCHMARK(BM_AskForACoinThatThePacingDrops);

}  // namespace

BENCHMARK_MAIN();
