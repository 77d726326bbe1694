/*
 * Keeps a list of pointers to the online parameters and runs the cache load and the remote refresh
 * over it. InitData has to run before either walk if its three parameters are to take part. The
 * remote pass hands each non-empty value to its parameter.
 */
#include "game/sdk/static_online_params.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_utils.h"
#include "game/sdk/kv_tools.h"

namespace game::sdk {

// The pointers refer to this object's own members, so a copied list would still point into the
// original. The list is declared before the parameters, so their addresses are only stored here,
// not read through.
StaticOnlineParams::StaticOnlineParams()
    : onlineParamsList{&_newUserAdsCount, &_iv1PerM,     &_iv1MinTimeL, &_iv1PreTimesN,
                       &_iv2PerM,         &_iv2MinTimeL, &_iv2PreTimesN} {}

void StaticOnlineParams::InitData() {
    // There is no check for duplicates: a second call would list these three again, and both walks
    // would then visit them twice.
    onlineParamsList.push_back(&_newUserRVCount);
    onlineParamsList.push_back(&_newUserPassXLevel);
    onlineParamsList.push_back(&_canshowAuthView);
}

void StaticOnlineParams::InitAllGameParams() {
    for (KorvoOnlineParam* param : onlineParamsList) {
        // Reading DefaultValue here may already pull (and cache) a remote value.
        param->InitValue(KorvoUtils::GetPrefsStringByKey(param->Key, param->DefaultValue()));
        engine::Log::Info(
            engine::Format("[StaticOnlineParams] 初始化Umeng在线参数，本地缓存值key ：{} , value : {}",
                           param->Key, param->DefaultValue()));
    }
}

void StaticOnlineParams::parseGameOnlineConfig() {
    engine::Log::Info("[StaticOnlineParams] 开始解析Umeng回来的在线参数 ----------");
    for (KorvoOnlineParam* param : onlineParamsList) {
        const std::string v = KVTools::Instance()->ConfigValueForKey(param->Key);
        // Empty text means there is no remote value, so the parameter keeps what it already has.
        if (v.empty()) continue;
        engine::Log::Info(engine::Format("[StaticOnlineParams] 拿到的Umeng在线参数， key ：{} , value : {}",
                                         param->Key, v));
        param->UpdateValueByKey(v);
    }
}

void StaticOnlineParams::SaveOnlineValue2Local(std::string_view _key, std::string_view _value) {
    KorvoUtils::SavePrefsStringByKeyValue(_key, _value);
}

std::string StaticOnlineParams::GetOnlineValueFromLocal(std::string_view _key,
                                                        std::string_view _defaultValue) {
    return KorvoUtils::GetPrefsStringByKey(_key, _defaultValue);
}

}  // namespace game::sdk
