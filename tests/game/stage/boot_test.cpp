// The boot scene on the fixed step: the switch waits for the paced bar.
#include <gtest/gtest.h>

#include "game/stage/load_scene_script.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

TEST(LoadSceneScript, AFastLoadStillWaitsForTheFullBar) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    engine::Engine& engine = world.Engine();
    engine.LoadScene(game::scenes::BOOT_SCENE);
    auto* script = engine.FindObjectOfType<game::stage::LoadSceneScript>();
    ASSERT_NE(script, nullptr);
    double switched = -1;
    bool loadedEarly = false;
    for (int frame = 0; frame < 400 && switched < 0; ++frame) {
        engine.Step();
        if (auto* s = engine.FindObjectOfType<game::stage::LoadSceneScript>();
            s && s->gameSceneLoaded && s->_amount < 1)
            loadedEarly = true;
        if (engine.ActiveScene().Name() == game::scenes::GAME_SCENE) switched = engine.GetTime().time;
    }
    EXPECT_TRUE(loadedEarly);  // the scene was ready long before the bar
    // 1.0 s to 0.1, 0.67 s to 0.3, 1.4 s to full: about 3.07 s.
    EXPECT_GT(switched, 3.05);
    EXPECT_LT(switched, 3.15);
}

TEST(AnimatedProgressbar, CutsTheTextureInProportionToTheFill) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.Engine().LoadScene(game::scenes::BOOT_SCENE);
    auto* bar = world.Engine().FindObjectOfType<game::stage::AnimatedProgressbar>();
    ASSERT_NE(bar, nullptr);
    const float width = bar->m_initUvRectWidth;
    bar->SetFillAmount(0.25f);
    EXPECT_FLOAT_EQ(bar->m_barUI->UvRect().width, width * 0.25f);
    EXPECT_FLOAT_EQ(bar->m_barUI->Rect().LocalScale().x, 0.25f);
    bar->SetFillAmount(3);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1);
}

}  // namespace
