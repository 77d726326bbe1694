// Every preferences key of the SDK layer. Each is stored under KORVO_PREFIX + key through KorvoUtils;
// the day-of-year flags ("1" to "366") are keys too.
#pragma once

namespace game::sdk::StaticStringsPrefs {

// Part of the name of each saved value: FirstLoginFlag is stored as "Korvo_FirstLoginFlag". A
// different prefix would leave values already saved on a device unread.
inline constexpr const char* KORVO_PREFIX = "Korvo_";

// These texts must stay distinct from one another and from the bare numbers 1 to 366, which the
// day flags use under the same prefix.
inline constexpr const char* FirstLoginFlag = "FirstLoginFlag";
inline constexpr const char* FirstLoginTime = "FirstLoginTime";
inline constexpr const char* KorvoLoginCount = "KorvoLoginCount";
inline constexpr const char* HasInitTenjinFirst = "HasInitTenjinFirst";
inline constexpr const char* NativeWidthSaved = "NativeWidthSaved";
inline constexpr const char* NativeHeightSaved = "NativeHeightSaved";
inline constexpr const char* VideoShowCount = "VideoShowCount";
// The spelling is part of the stored key, so correcting it would make the saved count read as
// missing.
inline constexpr const char* IntersitialShowCount = "IntersitialShowCount";
inline constexpr const char* HasTenjinUploadADSCount = "HasTenjinUploadADSCount";
inline constexpr const char* HasTenjinUploadRVCount = "HasTenjinUploadRVCount";
inline constexpr const char* Has24UploadToConversionValue = "Has24UploadToConversionValue";
inline constexpr const char* IV1ReachTimes = "IV1ReachTimes";
inline constexpr const char* IV2ReachTimes = "IV2ReachTimes";
inline constexpr const char* HasFirstShowIV1 = "HasFirstShowIV1";
inline constexpr const char* HasFirstShowIV2 = "HasFirstShowIV2";
inline constexpr const char* hasAuthed = "hasAuthed";
inline constexpr const char* hasLogined = "hasLogined";

}  // namespace game::sdk::StaticStringsPrefs
