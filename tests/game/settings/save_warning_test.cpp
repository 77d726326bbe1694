// The save warning's banner follows the store and never keeps a still screen awake for itself.
#include "game/settings/save_warning.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs_store.h"

namespace {

TEST(SaveWarning, RestsWhileSavingWorksAndShowsNothing) {
    engine::ScopedService<engine::prefs::PrefsStore> prefs{engine::prefs::PrefsStore::OpenInMemory()};
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    engine::SceneObject& root = engine->CreateObject("root");
    game::settings::SaveWarning& warning = game::settings::BuildSaveWarning(root);
    engine->StepFrames(2);
    ASSERT_TRUE(warning._banner.Get());
    EXPECT_FALSE(warning._banner->IsActiveSelf());
    EXPECT_EQ(engine->RestSeconds(), engine::REST_FOREVER);
}

}  // namespace
