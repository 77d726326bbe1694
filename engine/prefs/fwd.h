// Forward declarations of the preferences module.
#pragma once

namespace engine::prefs {

class PrefsStore;
struct PrefsOpenOptions;
enum class ValueType;

}  // namespace engine::prefs
