/*
 * Provides the built-in stage order and turns the tunables into name and value pairs for a remote
 * service. Number lists become comma-separated text on the way, because DefaultValue has no list
 * alternative. An owner without a parent is kept across scene loads.
 */
#include "game/services/remote_config_data_store.h"

#include "engine/core/engine.h"

namespace game::services {

const char* const RemoteConfigDataStore::OUR_NEW_APP_GIF_URL = DRAWFIX_PROMO_GIF_URL;
const char* const RemoteConfigDataStore::OUR_NEW_APP_STORE_URL = DRAWFIX_PROMO_STORE_URL;

// Position gives the play order and the number gives the stage, so the fourth entry sends the
// player to stage 78. Reordering entries changes which stage a level plays.
std::vector<std::int32_t> RemoteConfigDataStore::DefaultStageIdList() {
    return {1,   2,   3,   78,  11,  43,  60,  74,  32,  35,  36,  39,  45,  56,  64,  19,  79,  81,
            31,  30,  41,  47,  27,  82,  88,  90,  95,  99,  101, 98,  93,  80,  70,  62,  40,  103,
            37,  69,  67,  17,  28,  94,  12,  9,   108, 109, 112, 113, 119, 123, 126, 128, 129, 131,
            132, 137, 138, 142, 143, 144, 147, 149, 150, 151, 152, 154, 155, 157, 159, 161, 162, 164,
            165, 168, 169, 171, 173, 174, 175, 176, 177, 179, 180, 181, 182, 183, 184, 185, 186, 187,
            188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 118, 145, 153, 167, 172,
            178, 117, 133, 136, 141, 148, 158, 163, 170, 116, 156, 160, 166, 115, 124, 125, 135, 139,
            146, 114, 120, 122, 130, 134, 140, 87,  68,  26,  83,  100, 86,  34,  38,  65,  4,   89,
            8,   23,  57,  66,  91,  96,  58,  84,  46,  59,  49,  51,  6,   104, 61,  73,  71,  5,
            33,  16,  25,  63,  72,  77,  110, 121, 20,  21,  15,  48,  76,  24,  97,  102, 92,  85,
            107, 111, 52,  18,  53,  22,  55,  54,  42,  7,   105, 10,  13,  106, 29,  14,  44};
}

namespace {

std::string Joined(const std::vector<std::int32_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The comma goes before each element but the first, so {12, 24} gives "12,24" with none
        // trailing, and an empty list gives empty text.
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

}  // namespace

// Reads the Value members at the time of the call, so a value changed earlier is reported as
// changed. A new tunable needs its own line here as well as its member, or the service would not
// learn of it.
std::vector<std::pair<std::string, RemoteConfigDataStore::DefaultValue>> RemoteConfigDataStore::SetDefaults()
    const {
    std::vector<std::pair<std::string, DefaultValue>> map;
    // The type of Value picks the variant alternative: InterstitialInterval goes in as a float,
    // InterstitialFirstShow as a 32-bit integer.
    auto put = [&map](const auto& set) { map.emplace_back(set.PropertyName, DefaultValue(set.Value)); };
    auto putList = [&map](const RemoteConfigDataSet<std::vector<std::int32_t>>& set) {
        map.emplace_back(set.PropertyName, DefaultValue(Joined(set.Value)));
    };
    put(InterstitialFirstShow);
    put(InterstitialInterval);
    put(RoomBtnFirstShow);
    putList(ConversionPlayTimes);
    putList(StageIdList);
    putList(PushTextNumberList);
    putList(PushHourList);
    put(PushTimeDecreasing);
    put(IsGifAniBeforeActive);
    put(IsGifAniAfterActive);
    put(OurNewAppGifURL);
    put(OurNewAppStoreURL);
    put(OurNewAppName);
    put(IsOurNewAppClipVisible);
    put(HintAnimationDelay);
    put(IsChangingPresentBoxToNextSkin);
    put(BgmDefaultON);
    put(PushIcon);
    put(SkinProgressCount);
    return map;
}

void RemoteConfigDataStore::OnStart() {
    // Readers in later scenes find the same values.
    if (!Owner().Parent()) engine::DontDestroyOnLoad(Owner());
}

}  // namespace game::services
