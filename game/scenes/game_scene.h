// The two scenes of the game, built by code from content data:
//   "BootScene"  the handshake with the native SDK and the paced loading bar (LoadSceneScript)
//   "GameScene"  the stage screen: day title, coin counter, hint button, the picture card with the
//                stage's pictures and animated state, the drawing surface, captions, the hidden
//                answer areas and answer lines of every catalogue stage, crackers, Next and the coin
//                flight, with StageManager at the hub.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "game/stage/stage_catalogue.h"

namespace game::scenes {

inline constexpr const char* BOOT_SCENE = "BootScene";
inline constexpr const char* GAME_SCENE = "GameScene";

// Registers both scenes; the game scene shows the stages of `catalogue`.
void RegisterGameScenes(engine::Engine& engine, std::shared_ptr<const game::stage::StageCatalogue> catalogue);

void BuildBootScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene, const game::stage::StageCatalogue& catalogue);

}  // namespace game::scenes
