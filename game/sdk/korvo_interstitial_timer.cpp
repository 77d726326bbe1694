/*
 * Decides whether an interstitial may be shown at a point in the game, separately for IV1 and IV2.
 * CanShow applies three tests in order: enough points reached so far, enough points since the last
 * pass, and enough time since StartTimer last ran. Asking changes the counts, some stored and some
 * in memory, so call CanShow once per point.
 */
#include "game/sdk/korvo_interstitial_timer.h"

#include "engine/core/saturating.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_utils.h"
#include "game/sdk/static_online_params.h"
#include "game/sdk/static_strings_prefs.h"

namespace game::sdk {
namespace {

using engine::Format;
using engine::Log;
using IVType = KorvoSDKManager::IVType;

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// Compares first and counts afterwards. With a required count of 2, the first two calls read 0 and
// 1 and fail; the third reads 2 and passes. A type other than IV1 or IV2 fails and counts nothing.
bool KorvoInterstitialTimer::CheckIfReachFirstNTimes(IVType type) {
    bool result = false;
    if (type == IVType::IV2) {
        const int reach = KorvoUtils::GetPrefsIntByKey(StaticStringsPrefs::IV2ReachTimes, 0);
        if (reach < StaticOnlineParams::IV2_PreTimesN_OnlineParam().ReadInt()) {
            Log::Info(
                Format("[KorvoInterstitialTimer]插屏，IV2, 触达次数不够。当前已触达插屏点次数：{}", reach));
        } else {
            Log::Info(Format("[KorvoInterstitialTimer]插屏 IV2 触达次数够了, reachTimes02 : {}", reach));
            result = true;
        }
        KorvoUtils::SavePrefsIntByKeyValue(StaticStringsPrefs::IV2ReachTimes, engine::SaturatingAdd(reach, 1));
    } else if (type == IVType::IV1) {
        const int reach = KorvoUtils::GetPrefsIntByKey(StaticStringsPrefs::IV1ReachTimes, 0);
        const int preTimes = StaticOnlineParams::IV1_PreTimesN_OnlineParam().ReadInt();
        if (reach < preTimes) {
            Log::Info(
                Format("[KorvoInterstitialTimer]插屏，iv1, 触达次数不够。当前已触达插屏点次数：{}", reach));
        } else {
            Log::Info(
                Format("[KorvoInterstitialTimer]插屏 IV1 触达次数够了, reachTimes01 : {} ，需要达到次数:{}",
                       reach, preTimes));
            result = true;
        }
        KorvoUtils::SavePrefsIntByKeyValue(StaticStringsPrefs::IV1ReachTimes, engine::SaturatingAdd(reach, 1));
    }
    Log::Info(
        Format("[KorvoInterstitialTimer]Check 前N次不弹出插屏广告，是否到达N次了 ：{}", TrueFalse(result)));
    return result;
}

bool KorvoInterstitialTimer::CanShow(IVType type) {
    if (!CheckIfReachFirstNTimes(type)) {
        Log::Info(
            "[KorvoInterstitialTimer]Check 「前N次不展示插屏」 条件是否满足 : False，直接返回。不播插屏。");
        return false;
    }
    const bool iv2 = type == IVType::IV2;
    // A reference, so the increments and resets below change the counter of the chosen type.
    int& counter = iv2 ? IV2Times : IV1Times;
    const char* firstShowKey =
        iv2 ? StaticStringsPrefs::HasFirstShowIV2 : StaticStringsPrefs::HasFirstShowIV1;
    const int seen = KorvoUtils::GetPrefsIntByKey(firstShowKey, 0);
    // Set even if the time test below then refuses. Only the first call to get this far skips the
    // interval count.
    KorvoUtils::SavePrefsIntByKeyValue(firstShowKey, 1);
    if (seen != 0) {
        const int perM =
            (iv2 ? StaticOnlineParams::IV2_PerM_OnlineParam() : StaticOnlineParams::IV1_PerM_OnlineParam())
                .ReadInt();
        ++counter;
        // With perM at 3, the counter goes 1, 2 and is refused, then 3 passes and returns to 0.
        // That reset comes before the time test, so a refusal there means three more points.
        if (counter < perM) {
            Log::Info(Format(
                "[KorvoInterstitialTimer] Check 「2次插屏间隔次数」 条件是否满足：False，直接返回。不播插屏。"
                "当前次数：{}, 需要达到次数：{}",
                counter, perM));
            return false;
        }
        const int reached = counter;
        counter = 0;
        Log::Info(Format(
            "[KorvoInterstitialTimer]达到间隔次数，可进行最小时间间隔检测。当前次数：{}, 需要达到次数：{}",
            reached, perM));
    }
    const float minimum = (iv2 ? StaticOnlineParams::IV2_MinTimeL_OnlineParam()
                               : StaticOnlineParams::IV1_MinTimeL_OnlineParam())
                              .ReadFloat();
    const double now = engine::GetTime().time;
    const double elapsed = now - startedTime;
    // Strictly greater: with a minimum of 30, an elapsed time of exactly 30 is still refused.
    const bool ok = elapsed > minimum;
    Log::Info(
        Format("[KorvoInterstitialTimer] Check 「2次插屏最小间隔时间」 条件是否满足：{}", TrueFalse(ok)));
    Log::Info(
        Format("[KorvoInterstitialTimer] 判断插屏间隔时间 : {} , 当前时间：{} , 上次开始时间 ：{} "
               "，所需要的间隔时间: {}",
               elapsed, now, startedTime, minimum));
    if (ok) counter = 0;
    return ok;
}

void KorvoInterstitialTimer::StartTimer() {
    // One start time serves both types, so a start recorded here holds back IV1 and IV2 alike.
    startedTime = engine::GetTime().time;
    Log::Info(Format("[KorvoInterstitialTimer] 开始播插屏/激励视频，开始播广告计时:{}", startedTime));
}

}  // namespace game::sdk
