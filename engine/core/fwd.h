// Forward declarations of the engine core.
#pragma once

namespace engine {
class Object;
template <class T>
class Handle;
class SceneObject;
class Component;
class Scene;
class SceneLoadOperation;
class Engine;
class ComponentRegistry;
class MessageQueue;
class TimeDriver;
class WallClock;
struct Time;
struct LocalDateTime;
enum class FramePhase;
}  // namespace engine
