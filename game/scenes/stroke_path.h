// Strokes as a player would draw them, for the tools that play the game (autoplay, stages
// validate): the answer line walked at an even pace, the answer drawn by an unsteady hand, and wrong
// strokes that must be refused. Points are canvas units (origin lower left); a stroke is pressed at
// its first point, dragged through one point per frame and released at its last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/vector.h"
#include "game/stage/stage_catalogue.h"

namespace game::scenes {

enum class StrokeKind {
    Answer,   // the answer line at an even pace
    Hand,     // the answer line drawn by hand
    Dot,      // a tap or a tiny stroke on the part
    ZigZag,   // a scribble across the picture box, through the part
    Moved,    // the answer's shape just off the answer area
    TooLong,  // the answer traced there, back and there again
};

struct Stroke {
    StrokeKind kind = StrokeKind::Answer;
    std::string name;                      // "answer", "hand 3", "moved up-left" ...
    std::vector<engine::ui::Vec2> points;  // one per frame
};

// The polyline walked at `step` canvas units per frame (the first and last points kept).
std::vector<engine::ui::Vec2> Resample(const std::vector<engine::ui::Vec2>& polyline, float step);

// How an unsteady hand follows a line. The pen drifts to either side of it by a smooth offset of
// up to `wobble` units, every sample shakes by up to `jitter`, and the pace, per 60 Hz frame, rises
// from about `slowest` at both ends to about `fastest` midway, swelling and easing on the way.
struct HandStyle {
    float wobble = 6;
    float jitter = 1.5f;
    float slowest = 4;
    float fastest = 24;
};

// The polyline as a hand draws it, one sample per frame; the same seed gives the same samples.
std::vector<engine::ui::Vec2> HandDrawn(const std::vector<engine::ui::Vec2>& polyline, std::uint64_t seed,
                                        const HandStyle& style = {});

// The stage's answer line at a quick, even pace.
Stroke AnswerStroke(const game::stage::StageDefinition& stage);

// `trials` hand-drawn copies of the answer line, each with its own seed (fixed by the stage id).
std::vector<Stroke> HandAnswers(const game::stage::StageDefinition& stage, int trials = 8);

// Strokes every stage must refuse, the dots first: a tap and a tiny stroke on the middle of the
// part, zig-zags across the picture box (one left to right, one top to bottom) through the part,
// the hand-drawn answer moved just off the answer area in each of eight directions where the
// drawing surface has room for it, and the answer traced to three times its length.
std::vector<Stroke> WrongStrokes(const game::stage::StageDefinition& stage);

}  // namespace game::scenes
