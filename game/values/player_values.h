// The player's values, one small class per preferences key: the key, its default, and `Value()` /
// `SetValue()` that read and write the store at once (no flush: the frame loop flushes the game's
// writes at the end of the frame). Booleans are stored as 1 and 0, and only 1 reads as true.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"

namespace game::values {

namespace detail {

inline engine::prefs::PrefsStore& Prefs() {
    return engine::Service<engine::prefs::PrefsStore>::Get();
}

// An integer under Self::KEY with the default Self::DEFAULT. A value that declares Self::MIN and
// Self::MAX is held to them: a stored number outside (a tampered or damaged store) is saturated,
// written back and logged once, so that the game's arithmetic on it (a level + 1, coins + 10)
// never leaves 32 bits.
template <class Self>
struct IntPlayerValue {
    static std::int32_t Value() {
        const std::int32_t stored = Prefs().GetInt(Self::KEY, Self::DEFAULT);
        if constexpr (requires { Self::MIN; Self::MAX; }) {
            if (stored < Self::MIN || stored > Self::MAX) {
                const std::int32_t held = stored < Self::MIN ? Self::MIN : Self::MAX;
                engine::Log::Warn(engine::Format("prefs: {} holds {}, outside {}..{}; using {}", Self::KEY,
                                                 stored, Self::MIN, Self::MAX, held));
                Prefs().SetInt(Self::KEY, held);
                return held;
            }
        }
        return stored;
    }
    static void SetValue(std::int32_t value) {
        if constexpr (requires { Self::MIN; Self::MAX; })
            value = value < Self::MIN ? Self::MIN : value > Self::MAX ? Self::MAX : value;
        Prefs().SetInt(Self::KEY, value);
    }
};

// A boolean under Self::KEY, stored as TRUE_NUM or FALSE_NUM, with the default Self::DEFAULT.
template <class Self>
struct BoolPlayerValue {
    static constexpr std::int32_t TRUE_NUM = 1;
    static constexpr std::int32_t FALSE_NUM = 0;
    // True exactly for TRUE_NUM: a stored 2 reads as false.
    static constexpr bool isActive(std::int32_t number) { return number == TRUE_NUM; }
    static constexpr std::int32_t ActiveStateNum(bool isActive) { return isActive ? TRUE_NUM : FALSE_NUM; }

    static bool Value() { return isActive(Prefs().GetInt(Self::KEY, ActiveStateNum(Self::DEFAULT))); }
    static void SetValue(bool value) { Prefs().SetInt(Self::KEY, ActiveStateNum(value)); }
};

}  // namespace detail

// Highest level solved; the next level to play is this plus 1. A billion levels leave room for any
// level arithmetic of the game and its tools (a run of autoplay adds at most 100,000).
struct ClearedStageLevel : detail::IntPlayerValue<ClearedStageLevel> {
    static constexpr std::string_view KEY = "ClearedLevel";
    static constexpr std::int32_t DEFAULT = 0;
    static constexpr std::int32_t MIN = 0;
    static constexpr std::int32_t MAX = 1'000'000'000;
};

// The coin balance; its ceiling leaves room for every reward that is added to it.
struct TotalCoin : detail::IntPlayerValue<TotalCoin> {
    static constexpr std::string_view KEY = "TotalCoin";
    static constexpr std::int32_t DEFAULT = 0;
    static constexpr std::int32_t MIN = 0;
    static constexpr std::int32_t MAX = 2'000'000'000;
};

// Number of room items bought.
struct RoomLevel : detail::IntPlayerValue<RoomLevel> {
    static constexpr std::string_view KEY = "RoomLevel";
    static constexpr std::int32_t DEFAULT = 0;
    static constexpr std::int32_t MIN = 0;
    static constexpr std::int32_t MAX = 1'000'000;
};

// Kept for the stores of earlier builds; nothing reads or writes these three.
struct InterstitialShowTimes : detail::IntPlayerValue<InterstitialShowTimes> {
    static constexpr std::string_view KEY = "InterstitialShowTimes";
    static constexpr std::int32_t DEFAULT = 0;
};
struct RewardShowTimes : detail::IntPlayerValue<RewardShowTimes> {
    static constexpr std::string_view KEY = "RewardShowTimes";
    static constexpr std::int32_t DEFAULT = 0;
};
struct CountFromNotification : detail::IntPlayerValue<CountFromNotification> {
    static constexpr std::string_view KEY = "CountFromNotification";
    static constexpr std::int32_t DEFAULT = 0;
};

// The follow-link coin bonus has been taken.
struct InstagramFollowButtonTapped : detail::BoolPlayerValue<InstagramFollowButtonTapped> {
    static constexpr std::string_view KEY = "InstagramFollowButtonTapped";
    static constexpr bool DEFAULT = false;
};

// Background music on.
struct SoundActive : detail::BoolPlayerValue<SoundActive> {
    static constexpr std::string_view KEY = "SoundActive";
    static constexpr bool DEFAULT = true;
};

// Haptic taps on.
struct VibrationActive : detail::BoolPlayerValue<VibrationActive> {
    static constexpr std::string_view KEY = "VibrationActive";
    static constexpr bool DEFAULT = true;
};

// The other fixed keys of the game side, read and written directly by their owners; each with the
// integer it reads as when absent. The skin registry's keys are named by its data, and the
// collection's unlocked list ("SKIN_CHARACTER_UNLOCKED", default "0") is a text.
struct GamePrefsKey {
    std::string_view key;
    std::int32_t absent;
};
inline constexpr GamePrefsKey ALREADY_DEFAULT_BGM_ON_SET{"AlreadyDefaultBgmOnSet",
                                                         -1};         // first-start music default applied
inline constexpr GamePrefsKey CURRENT_SHOW_ID{"CurrentShowID", -1};   // skin id last offered by the gift
inline constexpr GamePrefsKey ALREADY_RATED{"ALREADY_RATED", -1};     // the review request was made
inline constexpr std::string_view SKIN_CHARACTER = "SKIN_CHARACTER";  // selected collection item
inline constexpr std::string_view SKIN_CHARACTER_UNLOCKED = "SKIN_CHARACTER_UNLOCKED";  // "0,3,5"

}  // namespace game::values
