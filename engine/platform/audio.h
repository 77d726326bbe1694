// Game audio: one background-music track that loops, short sound effects, a switch that pauses
// and resumes everything (full-screen ads), a master volume and a music mute. Installed as
// Service<Audio>.
//   SdlAudio  SDL2_mixer. With SDL_AUDIODRIVER=dummy (tests, headless) it mixes into nothing at
//             real-time pace; when no device opens at all it stays silent but keeps its state, so
//             the game behaves the same with or without sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/result.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::platform {

using SoundId = std::uint32_t;  // 0 is never a sound

class Audio {
public:
    virtual ~Audio() = default;

    // Starts `file` (WAV or OGG) as the music track, replacing any track; loops when asked.
    virtual Result<void> PlayMusic(const std::filesystem::path& file, bool loop = true) = 0;
    virtual void StopMusic() = 0;
    // True from PlayMusic until StopMusic or the end of a track that does not loop; a paused or
    // muted track still counts.
    virtual bool IsMusicPlaying() const = 0;
    // A muted track keeps playing silently, so unmuting resumes it where it would be.
    virtual void SetMusicMuted(bool muted) = 0;
    virtual bool IsMusicMuted() const = 0;

    // Loads a sound effect once; loading the same file again gives the same id.
    virtual Result<SoundId> LoadSound(const std::filesystem::path& file) = 0;
    // Plays a loaded effect at volume (0..1) on a free channel; nothing when all channels are busy.
    virtual void PlaySound(SoundId sound, float volume = 1) = 0;
    // Effects currently sounding (paused ones included).
    virtual int PlayingSounds() const = 0;

    // Pauses the music and every effect; effects started while paused wait for ResumeAll.
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
    virtual bool IsPaused() const = 0;

    // Master volume 0..1 over music and effects.
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
};

// The mix runs at the rate and channels of the game's own sounds (content/audio: 22.05 kHz mono),
// so the mixer converts nothing and moves a quarter of the samples of a 44.1 kHz stereo mix; the
// system resamples for the device as it would anyway. Raise these with sounds made richer.
struct SdlAudioDef {
    int frequency = 22050;
    int channels = 1;
    // Samples per mix: about 46 ms at 22.05 kHz, within what a tap's sound can lag unnoticed. Each
    // mix is a wake-up of the audio thread, and waking costs more than mixing: 512 took twice the
    // processor with the music playing or nothing at all.
    int chunkSize = 1024;
    int effectChannels = 16;
};

class SdlAudio final : public Audio {
public:
    // Opens the audio device; failing to is logged once and leaves a silent but working object.
    explicit SdlAudio(SdlAudioDef def = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Whether a device (real or dummy) is open.
    bool HasDevice() const { return _open; }

    Result<void> PlayMusic(const std::filesystem::path& file, bool loop = true) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;
    void SetMusicMuted(bool muted) override;
    bool IsMusicMuted() const override { return _musicMuted; }
    Result<SoundId> LoadSound(const std::filesystem::path& file) override;
    void PlaySound(SoundId sound, float volume = 1) override;
    int PlayingSounds() const override;
    void PauseAll() override;
    void ResumeAll() override;
    bool IsPaused() const override { return _paused; }
    void SetVolume(float volume) override;
    float Volume() const override { return _volume; }

    // The mixer's own music volume (0..128), for checks of what mute and volume did.
    int MixerMusicVolume() const;
    // Times PlaySound started this effect (without a device: times it would have), for checks of
    // what the game asked for; 0 for an id that was never loaded.
    int SoundPlays(SoundId sound) const;

private:
    void ApplyMusicVolume();

    bool _open = false;
    bool _initedSubsystem = false;
    Mix_Music* _music = nullptr;
    bool _musicWanted = false;  // a track was started and not stopped (kept without a device too)
    bool _musicLoops = false;
    bool _musicMuted = false;
    bool _paused = false;
    float _volume = 1;
    std::vector<Mix_Chunk*> _sounds;  // index = id - 1
    std::vector<int> _plays;          // index = id - 1
    std::unordered_map<std::string, SoundId> _soundByPath;
};

}  // namespace engine::platform
