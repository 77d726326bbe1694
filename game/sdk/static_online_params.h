// The registry of the publisher's tunable numbers (pacing, new-player thresholds, the
// anti-addiction switch), each with its compiled default, its cache under "Korvo_" + key and the
// remote override. Consumers read StaticOnlineParams::<param>().DefaultValue() (or ReadInt /
// ReadFloat) at the point of use and keep no parsed copy. The parameters live as long as the
// singleton, that is, for the rest of the run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/common/korvo_scene_singleton.h"
#include "game/sdk/korvo_online_param.h"

namespace game::sdk {

class StaticOnlineParams final : public game::common::KorvoSceneSingleton<StaticOnlineParams> {
public:
    StaticOnlineParams();

    static KorvoOnlineParam& NewUserAdsCountOnlineParams() { return Instance()->_newUserAdsCount; }
    static KorvoOnlineParam& IV1_PreTimesN_OnlineParam() { return Instance()->_iv1PreTimesN; }
    static KorvoOnlineParam& IV1_PerM_OnlineParam() { return Instance()->_iv1PerM; }
    static KorvoOnlineParam& IV1_MinTimeL_OnlineParam() { return Instance()->_iv1MinTimeL; }
    static KorvoOnlineParam& IV2_PreTimesN_OnlineParam() { return Instance()->_iv2PreTimesN; }
    static KorvoOnlineParam& IV2_PerM_OnlineParam() { return Instance()->_iv2PerM; }
    static KorvoOnlineParam& IV2_MinTimeL_OnlineParam() { return Instance()->_iv2MinTimeL; }
    static KorvoOnlineParam& NewUserRVCountOnlineParams() { return Instance()->_newUserRVCount; }
    static KorvoOnlineParam& NewUserPassXLevelOnlineParams() { return Instance()->_newUserPassXLevel; }
    static KorvoOnlineParam& CanshowAuthViewOnlineParams() { return Instance()->_canshowAuthView; }

    // The parameters that start-up and the remote refresh walk: seven after construction, ten
    // after InitData().
    std::vector<KorvoOnlineParam*> onlineParamsList;

    void InitData();
    void Init() { InitAllGameParams(); }
    void InitAllParams() { InitAllGameParams(); }
    // Loads every listed parameter from the cache.
    void InitAllGameParams();
    // Pulls every listed parameter from the remote configuration.
    void parseGameOnlineConfig();
    void SaveOnlineValue2Local(std::string_view _key, std::string_view _value);
    std::string GetOnlineValueFromLocal(std::string_view _key, std::string_view _defaultValue);

private:
    KorvoOnlineParam _newUserAdsCount{"NewUserAdsCount", "15"};
    KorvoOnlineParam _iv1PreTimesN{"IV1_PreTimesN", "0"};
    KorvoOnlineParam _iv1PerM{"IV1_PerM", "0"};
    KorvoOnlineParam _iv1MinTimeL{"IV1_MinTimeL", "15"};
    KorvoOnlineParam _iv2PreTimesN{"IV2_PreTimesN", "1"};
    KorvoOnlineParam _iv2PerM{"IV2_PerM", "2"};
    KorvoOnlineParam _iv2MinTimeL{"IV2_MinTimeL", "15"};
    KorvoOnlineParam _newUserRVCount{"NewUserRVCount", "15"};
    KorvoOnlineParam _newUserPassXLevel{"NewUserPassXLevel", "15"};
    KorvoOnlineParam _canshowAuthView{"ShowAuthView", "0"};
};

}  // namespace game::sdk
