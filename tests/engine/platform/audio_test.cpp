/*
 * Plays small generated WAV files through SdlAudio on SDL's dummy driver, so no sound card or
 * content is needed. The fixture picks the driver before a mixer is opened and writes a short
 * music track and a longer effect into a directory of its own. The tests then follow looping,
 * muting, pausing and load errors through the mixer's state, not through what is heard.
 */
#include "engine/platform/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using engine::platform::SdlAudio;

namespace {

// A mono 16-bit WAV of a sine, written by hand so the test needs no content.
void WriteTone(const fs::path& path, double seconds, double hz) {
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    // The bytes go out in the order the machine stores them. WAV is little-endian, so this relies
    // on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. Half a second has 11025 samples, which gives 36 + 22050 =
    // 22086.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two bytes for each sample.
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The value passes through int16_t because half the wave is negative, and converting a
        // negative double straight to an unsigned type is undefined.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
    }
}

class SdlAudioTest : public ::testing::Test {
protected:
    // The final 0 keeps a driver that is already set in the environment.
    static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drawfix_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The lengths matter: the music is shorter than the 700 ms wait in the looping test, and
        // the effect is long enough to be still playing when sounds are counted.
        WriteTone(dir / "bgm.wav", 0.5, 440);
        WriteTone(dir / "coin.wav", 2.0, 880);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SdlAudioTest, MusicLoopsUntilStoppedAndMuteKeepsItRunning) {
    SdlAudio audio;
    ASSERT_TRUE(audio.HasDevice()) << "the dummy driver always opens";
    ASSERT_TRUE(audio.PlayMusic(dir / "bgm.wav").ok());
    // Past the end of the half-second track: a looping track is still on.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(audio.IsMusicPlaying());

    audio.SetMusicMuted(true);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.MixerMusicVolume(), 0);
    audio.SetVolume(0.5f);
    EXPECT_EQ(audio.MixerMusicVolume(), 0) << "volume changes do not unmute";
    audio.SetMusicMuted(false);
    // The mixer's full volume is 128, so 0.5 gives 64. The volume set during the mute was
    // remembered and takes effect now.
    EXPECT_EQ(audio.MixerMusicVolume(), 64);

    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
}

TEST_F(SdlAudioTest, PauseAllHoldsMusicAndEffectsAndResumeLetsThemGoOn) {
    SdlAudio audio;
    ASSERT_TRUE(audio.PlayMusic(dir / "bgm.wav").ok());
    auto coin = audio.LoadSound(dir / "coin.wav");
    ASSERT_TRUE(coin.ok()) << coin.error();
    // The extra dot makes a different spelling of the same path, which must still lead to the
    // sound already loaded.
    EXPECT_EQ(*audio.LoadSound(dir / "." / "coin.wav"), *coin) << "one load per file";

    audio.PlaySound(*coin);
    EXPECT_EQ(audio.PlayingSounds(), 1);
    audio.PauseAll();
    audio.PlaySound(*coin);  // during an ad: waits with the rest
    EXPECT_TRUE(audio.IsPaused());
    // A held sound still counts as playing, so the one started during the pause brings the count
    // to 2.
    EXPECT_EQ(audio.PlayingSounds(), 2);
    audio.ResumeAll();
    EXPECT_FALSE(audio.IsPaused());
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.PlayingSounds(), 2);
}

TEST_F(SdlAudioTest, MissingOrBrokenFilesAreErrorsNamingTheFile) {
    SdlAudio audio;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is loaded.
    std::ofstream(dir / "broken.wav") << "not a wave";
    for (const char* name : {"none.wav", "broken.wav"}) {
        SCOPED_TRACE(name);
        auto music = audio.PlayMusic(dir / name);
        ASSERT_FALSE(music.ok());
        EXPECT_NE(music.error().find(name), std::string::npos) << music.error();
        auto sound = audio.LoadSound(dir / name);
        ASSERT_FALSE(sound.ok());
        EXPECT_NE(sound.error().find(name), std::string::npos) << sound.error();
    }
    EXPECT_FALSE(audio.IsMusicPlaying());
}

}  // namespace
