// Build constants of the SDK layer that are not ids: the log switch, the reminder texts and hours,
// and switches for features this configuration leaves off.
#pragma once

namespace game::sdk::StaticOtherConfig {

inline constexpr bool IsDebugLog = true;
inline constexpr bool LocalNotitcifaction_Switch = true;

// Three texts each, separated by "|||"; the CN and EN constants hold the same Chinese texts.
inline constexpr const char* MorrowMsgCN =
    "快来！给你一只马良神笔 ||| 来，想要什么，画就对了！||| 太神奇了，画一画就可以解决校园生活的烦恼！";
inline constexpr const char* MorrowMsgEN = MorrowMsgCN;
inline constexpr const char* Day357MsgCN =
    "呜呜呜跟男朋友吵架了，快来帮我和好！ ||| 糟糕，我没有口罩！帮帮我 ||| "
    "在外面玩到手机没电？我也是！快来帮我画一条充电线";
inline constexpr const char* Day357MsgEN = Day357MsgCN;
inline constexpr const char* Day468MsgCN =
    "画一画，解锁新的马良神笔！||| 天哪，竟然被老师叫到黑板解题··· ||| 再不来，你的马良神笔都生锈啦";
inline constexpr const char* Day468MsgEN = Day468MsgCN;

inline constexpr int MorrowHourNum = 22;
inline constexpr int MorrowMinuteNum = 0;
inline constexpr int Day357HourNum = 19;
inline constexpr int Day357MinuteNum = 10;
inline constexpr int Day468HourNum = 20;
inline constexpr int Day468MinuteNum = 5;

inline constexpr bool InitTenjinLater_Switch = true;
inline constexpr bool LeaderBoard_Switch = false;
inline constexpr const char* LeaderBoardId = "BossFightScore";

}  // namespace game::sdk::StaticOtherConfig
