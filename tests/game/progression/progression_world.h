// A game-scene-sized world for the reward pieces: the SDK test world (headless engine on the fixed
// step, in-memory store, desktop test-ad network) with the UI attached, and builders for a skin
// registry and its pictures. Objects are built inactive, filled, then activated, as the scene does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/progression/skin_image_setter.h"
#include "game/progression/total_coin_observer.h"
#include "game/values/player_values.h"
#include "tests/game/sdk/sdk_test_world.h"

namespace progression_test {

using game::progression::SkinImageSet;
using game::progression::SkinImageSetter;

inline engine::ui::Sprite Picture() {
    engine::ui::Sprite sprite;
    sprite.texture = std::make_shared<engine::render::Texture>(engine::render::Texture::Create(4, 4));
    return sprite;
}

// Skins with the given ids, each with pictures of its own.
inline std::vector<SkinImageSet> Skins(const std::vector<std::int32_t>& ids) {
    std::vector<SkinImageSet> sets;
    for (std::int32_t id : ids)
        sets.push_back(
            {.Id = id, .Applyed = Picture(), .CollectionIcon = Picture(), .GiftPageSprite = Picture()});
    return sets;
}

inline sdk_test::WorldDef RewardAds(bool earned) {
    sdk_test::WorldDef def;
    def.ads.fillRate = 1;
    def.ads.earlyCloseRate = earned ? 0 : 1;
    return def;
}

struct ProgressionWorld {
    engine::ScopedService<engine::ui::UiSystem> ui{std::make_unique<engine::ui::UiSystem>()};
    sdk_test::World world;

    explicit ProgressionWorld(sdk_test::WorldDef def = {}) : world(def) { ui->Attach(world.Engine()); }

    engine::Engine& Engine() { return world.Engine(); }
    engine::prefs::PrefsStore& Prefs() { return world.Prefs(); }

    // The boot handshake and the SDK's start-up, after which rewarded videos are loaded.
    void BootSdk() {
        world.Boot();
        world.Seconds(16);
    }

    engine::SceneObject& Inactive(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = Engine().CreateObject(name, parent);
        o.SetActive(false);
        return o;
    }

    engine::ui::Image& ImageObject(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = Engine().CreateObject(name, parent);
        o.AddComponent<engine::ui::UiRect>();
        return o.AddComponent<engine::ui::Image>();
    }

    // A started registry over `skins`, dressing the returned pen image.
    SkinImageSetter& Registry(std::vector<SkinImageSet> skins, engine::ui::Image** pen = nullptr) {
        engine::ui::Image& penImage = ImageObject("Pen");
        engine::SceneObject& o = Inactive("SkinImageSetter");
        auto& registry = o.AddComponent<SkinImageSetter>();
        registry._skinSets = std::move(skins);
        registry._targetSkin = engine::Handle<engine::ui::Image>(penImage);
        o.SetActive(true);
        if (pen) *pen = &penImage;
        return registry;
    }

    game::progression::TotalCoinObserver& Coins(std::int32_t coins) {
        game::values::TotalCoin::SetValue(coins);
        return Engine()
            .CreateObject("TotalCoinObserver")
            .AddComponent<game::progression::TotalCoinObserver>();
    }
};

}  // namespace progression_test
