// SDL2_mixer has one global mixer, so one SdlAudio at a time owns it. The master volume scales
// effects through Mix_MasterVolume, which does not reach music, so music gets volume × mute by hand.
// Without a device every call still updates the state the game can read back (paused, muted,
// volume), which keeps the game's logic and its tests the same on a machine with no sound.
#include "engine/platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine::platform {
namespace {

int ToMixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#if defined(__linux__)
// ALSA prints every step of a failed open to stderr itself (nine lines on a machine without a
// sound card) before SDL reports the failure, which the game logs as one warning. Its lines go to
// the log file instead, as information.
extern "C" void AlsaMessageToLog(const char* file, int line, const char* function, int err, const char* fmt,
                                 ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::Info(Format("audio: ALSA {}:{} ({}) {}{}{}", file ? file : "?", line, function ? function : "?",
                     text, err ? ": " : "", err ? std::strerror(err < 0 ? -err : err) : ""));
}

// SDL loads ALSA itself when it tries that driver; the library loaded here is the same one, so
// the handler holds for SDL's calls. Kept loaded for the rest of the run, as SDL keeps it.
void RouteAlsaMessagesToLog() {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* driver = std::getenv("SDL_AUDIODRIVER");
        driver && *driver && !std::strstr(driver, "alsa"))
        return;
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(&AlsaMessageToLog);
}
#else
void RouteAlsaMessagesToLog() {}
#endif

}  // namespace

SdlAudio::SdlAudio(SdlAudioDef def) {
    RouteAlsaMessagesToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn(Format("audio: no audio subsystem ({}); the game runs silent", SDL_GetError()));
        return;
    }
    _initedSubsystem = true;
    Mix_Init(MIX_INIT_OGG);
    assert(Mix_QuerySpec(nullptr, nullptr, nullptr) == 0 &&
           "SdlAudio: the mixer is open already; keep one SdlAudio and share it through Service<Audio>");
    if (Mix_OpenAudio(def.frequency, MIX_DEFAULT_FORMAT, def.channels, def.chunkSize) != 0) {
        Log::Warn(Format("audio: no audio device ({}); the game runs silent", Mix_GetError()));
        return;
    }
    _open = true;
    Mix_AllocateChannels(def.effectChannels);
    Mix_MasterVolume(MIX_MAX_VOLUME);
}

SdlAudio::~SdlAudio() {
    if (_open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (_music) Mix_FreeMusic(_music);
    for (Mix_Chunk* chunk : _sounds) Mix_FreeChunk(chunk);
    if (_open) Mix_CloseAudio();
    if (_initedSubsystem) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Result<void> SdlAudio::PlayMusic(const std::filesystem::path& file, bool loop) {
    StopMusic();
    if (!_open) {
        if (!std::filesystem::exists(file)) return Error(Format("audio: no music file '{}'", file.string()));
        _musicWanted = true;
        _musicLoops = loop;
        return Ok();
    }
    _music = Mix_LoadMUS(file.c_str());
    if (!_music) return Error(Format("audio: cannot load music '{}': {}", file.string(), Mix_GetError()));
    ApplyMusicVolume();
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
        return Error(Format("audio: cannot play music '{}': {}", file.string(), Mix_GetError()));
    }
    if (_paused) Mix_PauseMusic();
    _musicWanted = true;
    _musicLoops = loop;
    return Ok();
}

void SdlAudio::StopMusic() {
    _musicWanted = false;
    if (!_music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music);
    _music = nullptr;
}

bool SdlAudio::IsMusicPlaying() const {
    if (!_open) return _musicWanted;
    return _music && Mix_PlayingMusic() != 0;
}

void SdlAudio::SetMusicMuted(bool muted) {
    _musicMuted = muted;
    ApplyMusicVolume();
}

void SdlAudio::ApplyMusicVolume() {
    if (_open) Mix_VolumeMusic(_musicMuted ? 0 : ToMixerVolume(_volume));
}

int SdlAudio::MixerMusicVolume() const {
    return _open ? Mix_VolumeMusic(-1) : 0;
}

Result<SoundId> SdlAudio::LoadSound(const std::filesystem::path& file) {
    const std::string key = file.lexically_normal().string();
    if (auto it = _soundByPath.find(key); it != _soundByPath.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (_open) {
        // Our own stream, closed by us: this SDL_mixer leaks the one Mix_LoadWAV opens when the
        // file turns out not to be a sound.
        SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
        if (!stream) return Error(Format("audio: cannot open sound '{}': {}", file.string(), SDL_GetError()));
        chunk = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
        if (!chunk) return Error(Format("audio: cannot load sound '{}': {}", file.string(), Mix_GetError()));
    } else if (!std::filesystem::exists(file)) {
        return Error(Format("audio: no sound file '{}'", file.string()));
    }
    _sounds.push_back(chunk);
    _plays.push_back(0);
    const SoundId id = static_cast<SoundId>(_sounds.size());
    _soundByPath.emplace(key, id);
    return id;
}

void SdlAudio::PlaySound(SoundId sound, float volume) {
    assert(sound >= 1 && sound <= _sounds.size() && "SdlAudio::PlaySound: pass an id from LoadSound");
    if (sound == 0 || sound > _sounds.size()) return;
    if (!_open) {
        ++_plays[sound - 1];
        return;
    }
    // The channel's volume is set before it starts, so a quiet effect never mixes its first chunk
    // at the volume the channel's last effect had.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;  // every channel busy: dropping a click beats cutting another one off
    Mix_Volume(channel, ToMixerVolume(volume));
    if (Mix_PlayChannel(channel, _sounds[sound - 1], 0) < 0) return;
    if (_paused) Mix_Pause(channel);
    ++_plays[sound - 1];
}

int SdlAudio::SoundPlays(SoundId sound) const {
    return sound >= 1 && sound <= _plays.size() ? _plays[sound - 1] : 0;
}

int SdlAudio::PlayingSounds() const {
    return _open ? Mix_Playing(-1) : 0;
}

void SdlAudio::PauseAll() {
    _paused = true;
    if (!_open) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudio::ResumeAll() {
    _paused = false;
    if (!_open) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void SdlAudio::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_open) Mix_MasterVolume(ToMixerVolume(_volume));
    ApplyMusicVolume();
}

}  // namespace engine::platform
