// Forward declarations of the tween module.
#pragma once

namespace engine::tween {
enum class Ease;
enum class LoopType;
class Tween;
class Sequence;
class TweenSystem;
}  // namespace engine::tween
