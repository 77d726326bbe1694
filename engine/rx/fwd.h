// Forward declarations of the observable-values module.
#pragma once

namespace engine::rx {
struct Unit;
template <class T>
struct Pair;
class Subscription;
template <class T>
class Observable;
template <class T>
class Subject;
template <class T>
class ReadOnlyReactiveProperty;
template <class T>
class ReactiveProperty;
}  // namespace engine::rx
