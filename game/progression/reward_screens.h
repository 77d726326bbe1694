// The reward screens of the game scene, built by code from the reward content: the gift bar over
// the card, the pen-skin offer panel, the skin collection (its button and panel) and the room (its
// button and screen), with the registries behind them. The panels lie over everything built
// before the call, so build them after the stage's own objects, and raise them once the screen's
// other buttons are built.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "game/progression/collection_list.h"
#include "game/progression/present_progress.h"
#include "game/progression/room_manager.h"
#include "game/progression/skin_get_panel.h"
#include "game/progression/skin_image_setter.h"

namespace game::progression {

struct RewardScreens {
    engine::Handle<PresentProgress> progress;
    engine::Handle<SkinImageSetter> skins;
    engine::Handle<SkinGetPanel> skinGetPanel;
    engine::Handle<CollectionList> collection;
    engine::Handle<RoomManager> room;
};

// `screen` is the canvas-sized root of the game screen; `pen` the stage pen picture to dress.
// Content that cannot be read is logged and leaves its screen out (the stage still plays).
RewardScreens BuildRewardScreens(engine::SceneObject& screen, engine::ui::Image* pen);
// Moves the three panels over everything built on the screen since (other buttons beside ours).
void RaiseRewardPanels(const RewardScreens& screens);

}  // namespace game::progression
