// NotificationManager: the game's own reminder contents (eight titles and bodies in each of
// English, Japanese and Chinese), the hour offsets and the channel, behind scheduling operations
// that do nothing on this platform. The week of reminders the player actually gets is worked out by
// LocalNotificationManager; nothing picks one of these contents.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/common/scene_singleton.h"

namespace game::settings {

class NotificationManager final : public game::common::SceneSingleton<NotificationManager> {
public:
    struct NotificationContent {
        std::string_view Title;
        std::string_view Body;
    };

    static constexpr std::string_view _channelId = "regularly";
    static constexpr std::array<NotificationContent, 8> _push = {{
        {"【Many people have difficulty in drawing this picture❗️😫】",
         "Can you make them happy❓❤️"},
        {"【Let's make them happy❗️😫】", "They need your help💔"},
        {"【Can you draw it properly❓🧐】", "Let's make them happy ❗️"},
        {"【Have fun drawing and make them happy❗️ 🥳】",
         "The more I draw, the happier they are❗️😊"},
        {"【This must be hard to draw.🤔】", "I want to make them happy...😊"},
        {"【Something is missing😫】", "What do you think it is❓"},
        {"🔥【Afraid of a challenge❓】", "You have a lot of intelligence🤔"},
        {"🎨【Can you make perfect paint❓】", "Take a look❗️"},
    }};
    static constexpr std::array<NotificationContent, 8> _push_JP = {{
        {"【だれもこの絵が描けない❗️😫】",
         "あなたは彼を幸せにできますか❓❤️"},
        {"【あの子を幸せにしよう❗️😫】", "あなただけが頼りです💔"},
        {"【あなたにはこの絵が正しく描けますか❓🧐】",
         "彼を幸せにしよう❗️"},
        {"【楽しく絵を描こう❗️ 🥳】",
         "描けば描くほど彼が幸せになれる❗️😊"},
        {"【これ描くの難しい...🤔】", "彼に幸せになって欲しいのに...😢"},
        {"【なんか足りない❗️😫】", "何が足りないのかな❓"},
        {"🔥【挑戦するのが怖い❓】", "賢いあなたならできるはず🤔"},
        {"🎨【あなたはカンペキに描ける❓】", "刮目せよ❗️"},
    }};
    static constexpr std::array<NotificationContent, 8> _push_CN = {{
        {"【很多人都难以完成这幅画❗️😫】", "你能让她开心起来吗❓❤️"},
        {"【让她开心起来吧❗️😫】", "她需要你的帮助💔"},
        {"【你可以画好吗❓🧐】", "一起努力让她开心吧 ❗️"},
        {"【画的嗨皮，她才嗨皮❗️ 🥳】", "画的嗨皮，她才嗨皮❗️😊"},
        {"【这个肯定很难画🤔】", "我想逗她开心..😊"},
        {"【好像什么东西不见了😫】", "你怎么想❓"},
        {"🔥【害怕挑战吗❓】", "相信你拥有最聪明的小脑袋瓜🤔"},
        {"🎨【你能一笔完美吗❓】", "试试看咯❗️"},
    }};

    static constexpr std::array<std::int32_t, 8> _timeList = {12, 24, 48, 72, 96, 120, 144, 168};  // hours
    bool _IsAd = false;  // set whenever the game's own ad layer starts an ad; nothing reads it
    std::vector<NotificationContent> _contents;  // empty: the texts come from _push and its siblings

    void DoNotification(int afterHour, int afterMinute, std::string_view title, std::string_view body) {
        (void)afterHour;
        (void)afterMinute;
        (void)title;
        (void)body;
    }
    static void CancelAllNotification() {}
    // Returns at once: no flow counts returns from a reminder.
    bool SendEventOnOpenFromNotificationIfNeed() { return false; }
};

}  // namespace game::settings
