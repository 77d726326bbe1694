// Strokes as a player would draw them, for the tools that play the game (autoplay, stages
// validate): the answer line walked at an even pace, and wrong strokes that must be refused. Points
// are canvas units (origin lower left); a stroke is pressed at its first point, dragged through one
// point per frame and released at its last.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/vector.h"
#include "game/stage/stage_catalogue.h"

namespace game::scenes {

struct Stroke {
    std::string name;                      // "answer", "tap", "scribble elsewhere" ...
    std::vector<engine::ui::Vec2> points;  // one per frame
};

// The polyline walked at `step` canvas units per frame (the first and last points kept).
std::vector<engine::ui::Vec2> Resample(const std::vector<engine::ui::Vec2>& polyline, float step);

// The stage's answer line at a quick, even pace.
Stroke AnswerStroke(const game::stage::StageDefinition& stage);

// Strokes every stage must refuse: a tap on the picture, a scribble away from the part, the answer's
// own shape moved off the answer area, and one far too long (back and forth over the part).
std::vector<Stroke> WrongStrokes(const game::stage::StageDefinition& stage);

}  // namespace game::scenes
