// The game's effects on the real SDL audio (SDL's dummy driver under CTest): what was asked for is
// read back from the audio's own play counts.
#include "game/common/game_sounds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace game::common {
namespace {

namespace fs = std::filesystem;
using engine::platform::Audio;
using engine::platform::SdlAudio;

// The effects come from the source tree itself, so these tests need the real files under
// content/audio. One that is missing or damaged shows up as an id of 0 in the first test.
const fs::path CONTENT = fs::path(DRAWFIX_SOURCE_DIR) / "content";

// Members are built in the order they are declared and torn down in reverse, so the engine is
// there first and goes last. GameSounds is not a member: a test calls Install itself once the
// audio and the resources are in place.
struct SoundWorld {
    explicit SoundWorld(const fs::path& content = CONTENT)
        : resources(std::make_unique<engine::assets::Resources>(content)) {
        ui->Attach(*engine);
    }
    // The body runs before any member is destroyed, so GameSounds goes and the UI lets go of the
    // engine while the audio and the engine still exist.
    ~SoundWorld() {
        GameSounds::Uninstall();
        ui->Detach();
    }
    // The cast holds only because this struct always builds the audio as SdlAudio.
    SdlAudio& Sdl() { return static_cast<SdlAudio&>(*audio); }
    // Needs GameSounds installed, since the event is first turned into its sound id and the audio
    // counts by id.
    int Plays(GameSound sound) { return Sdl().SoundPlays(engine::Service<GameSounds>::Get().Id(sound)); }

    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    engine::ScopedService<engine::ui::UiSystem> ui{std::make_unique<engine::ui::UiSystem>()};
    engine::ScopedService<Audio> audio{std::make_unique<SdlAudio>()};
    engine::ScopedService<engine::assets::Resources> resources;
};

TEST(GameSounds, EachEventAsksForItsOwnEffect) {
    SoundWorld w;
    ASSERT_NE(GameSounds::Install(), nullptr);
    // The order must stay that of the enum, because the check below compares values with <=. After
    // the second pass Click and Coin have one play each and the later five have none.
    const GameSound all[] = {GameSound::Click, GameSound::Coin, GameSound::Success, GameSound::Cracker,
                             GameSound::Wrong, GameSound::Pop,  GameSound::Page};
    // Two events sharing an effect would leave fewer ids in the set than events in the list.
    std::set<engine::platform::SoundId> ids;
    for (GameSound asked : all) {
        SCOPED_TRACE(static_cast<int>(asked));
        ids.insert(engine::Service<GameSounds>::Get().Id(asked));
        GameSounds::Play(asked);
        for (GameSound other : all) EXPECT_EQ(w.Plays(other), other <= asked ? 1 : 0);
    }
    EXPECT_EQ(ids.size(), std::size(all));
    // An id of 0 stands for an effect that did not load, as the test with missing files shows.
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_GE(w.Sdl().PlayingSounds(), 1);
}

TEST(GameSounds, EveryButtonClickSoundsTheTapButADisabledOneStaysQuiet) {
    SoundWorld w;
    GameSounds::Install();
    engine::SceneObject& canvas = engine::CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto& button = engine::CreateObject("Button", &canvas).AddComponent<engine::ui::Button>();
    int heard = 0;
    // The count is read while the click is being delivered, so it is 1 only if the tap was already
    // asked for by then.
    auto sub = button.Clicked().Subscribe([&] { heard = w.Plays(GameSound::Click); });
    button.Click();
    EXPECT_EQ(heard, 1) << "the tap sounds before the button's own subscribers act";
    w.engine->StepSeconds(0.2);
    button.SetInteractable(false);
    button.Click();
    EXPECT_EQ(w.Plays(GameSound::Click), 1);
}

TEST(GameSounds, NothingStartsWhileAnAdHoldsTheAudioAndWhatSoundedGoesOnAfter) {
    SoundWorld w;
    GameSounds::Install();
    GameSounds::Play(GameSound::Success);
    w.audio->PauseAll();  // what the ad flow does when an ad shows
    GameSounds::Play(GameSound::Wrong);
    GameSounds::Play(GameSound::Click);
    EXPECT_EQ(w.Plays(GameSound::Wrong) + w.Plays(GameSound::Click), 0);
    EXPECT_EQ(w.Sdl().PlayingSounds(), 1) << "the success sound waits, paused";
    w.audio->ResumeAll();
    GameSounds::Play(GameSound::Wrong);
    // One and not two: the request made during the pause was dropped, not kept for later.
    EXPECT_EQ(w.Plays(GameSound::Wrong), 1);
}

TEST(GameSounds, CoinsAskedForEveryFrameArePacedWhileOneOffsAreNot) {
    SoundWorld w;
    GameSounds::Install();
    // A flight's worth of arrivals, one a frame for 0.4 s.
    for (int frame = 0; frame < 24; ++frame) {
        GameSounds::Play(GameSound::Coin);
        w.engine->Step();
    }
    // Unpaced, the count would be 24. Between 3 and 8 plays in 24 frames means one coin about
    // every three to eight frames.
    EXPECT_GE(w.Plays(GameSound::Coin), 3);
    EXPECT_LE(w.Plays(GameSound::Coin), 8);
    // No frame passes between the two, yet both count.
    GameSounds::Play(GameSound::Cracker);
    GameSounds::Play(GameSound::Cracker);
    EXPECT_EQ(w.Plays(GameSound::Cracker), 2);
}

TEST(GameSounds, MissingEffectsAreNamedInOneLineAndTheOthersStillPlay) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("drawfix-sounds-" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    fs::copy_file(CONTENT / "audio" / "coin.wav", dir / "audio" / "coin.wav",
                  fs::copy_options::overwrite_existing);
    // This file is there but cannot be decoded, while the other five are absent. Both kinds must
    // end up in the same line.
    std::ofstream(dir / "audio" / "pop.wav") << "not a wave";
    {
        SoundWorld w(dir);
        // The capture starts after the world is built, so it holds only what Install and the plays
        // log.
        engine::LogCapture log;
        GameSounds& sounds = *GameSounds::Install();
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines().front().text;
        for (const char* name : {"click", "success", "cracker", "wrong", "pop", "page"})
            EXPECT_NE(line.find(std::string(name) + ".wav"), std::string::npos) << name << " in " << line;
        EXPECT_EQ(line.find("coin.wav"), std::string::npos) << line;
        GameSounds::Play(GameSound::Pop);  // silent, and no further line
        GameSounds::Play(GameSound::Coin);
        EXPECT_EQ(sounds.Id(GameSound::Pop), 0u);
        EXPECT_EQ(w.Plays(GameSound::Coin), 1);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    fs::remove_all(dir);
}

TEST(GameSounds, WithoutAudioNothingIsInstalledAndPlayingIsHarmless) {
    // Fails if an earlier test in this process left its audio installed, which would make the rest
    // meaningless.
    ASSERT_FALSE(engine::Service<Audio>::IsInstalled());
    engine::ScopedService<engine::assets::Resources> resources{
        std::make_unique<engine::assets::Resources>(CONTENT)};
    engine::LogCapture log;
    EXPECT_EQ(GameSounds::Install(), nullptr);
    GameSounds::Play(GameSound::Coin);
    EXPECT_FALSE(engine::Service<GameSounds>::IsInstalled());
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace game::common
