// Forward declarations of the singleton bases.
#pragma once

namespace game::common {
template <class T>
class SceneSingleton;
template <class T>
class KorvoSingleton;
template <class T>
class KorvoSceneSingleton;
template <class T>
class KVSingleton;
template <class T>
class SingletonField;
}  // namespace game::common
