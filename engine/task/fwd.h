// Forward declarations of the frame-stepped task module.
#pragma once

namespace engine::task {
class Task;
class TaskHandle;
class Scheduler;
struct NextFrame;
struct EndOfFrame;
struct WaitSeconds;
struct WaitSecondsRealtime;
enum class TaskState : unsigned char;
}  // namespace engine::task
