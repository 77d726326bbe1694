// Recorded sessions: hand-made files read as they always did, a window recording reads back as it
// was written (positions to the last bit), and bad fields are named.
#include "game/scenes/session_record.h"

#include <gtest/gtest.h>

#include "game/scenes/game_scene.h"

namespace game::scenes {
namespace {

using engine::ui::PointerAction;

// Covers both ends of a recorded session: SessionRecord turning JSON into events and back, and
// SessionRecorder filling a record from live input. Parse returns either a record or an error that
// starts with the file name passed to it and then names the field at fault. Optional parts stay
// unset when the JSON leaves them out, which keeps short hand-made files readable. The recorder
// starts from a head record holding the screen size, counts frames from the game scene's load, and
// needs Finish before its frame total is read.
TEST(SessionRecord, AHandMadeFileReadsAsBefore) {
    auto r = SessionRecord::Parse(
        R"({"screen":[1080,1920],"events":[{"frame":60,"type":"down","x":980,"y":1670},
            {"frame":62,"type":"up","x":980.5,"y":1670}]})",
        "s.json");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->events.size(), 2u);
    EXPECT_EQ(r->events[1].frame, 62u);
    EXPECT_EQ(r->events[1].type, PointerAction::Up);
    EXPECT_EQ(r->events[1].x, 980.5f);
    EXPECT_EQ(r->events[0].pointer, 0) << "a finger, as replays always pushed";
    EXPECT_FALSE(r->adsClosedByViewer) << "hand-made sessions let test ads close by themselves";
    EXPECT_FALSE(r->start.has_value());
    EXPECT_FALSE(r->device.has_value());
    EXPECT_FALSE(r->frames.has_value());
    EXPECT_TRUE(r->app.empty());
}

TEST(SessionRecord, AWindowRecordingReadsBackAsWritten) {
    SessionRecord w;
    w.width = 450;
    w.height = 800;
    w.start = engine::LocalDateTime{.year = 2027, .month = 1, .day = 4, .hour = 10, .minute = 5, .second = 9};
    w.adsClosedByViewer = true;
    // The quotes inside the model name check that ToJson escapes text, since unescaped they would
    // end the string early and Parse would fail.
    w.device = RecordedDevice{.model = "PC \"x\"",
                              .os = "Linux",
                              .language = "Japanese",
                              .reachability = engine::platform::NetworkReachability::NotReachable};
    w.app = {{.frame = 3, .kind = RecordedAppEvent::Kind::Focus, .value = false},
             {.frame = 9, .kind = RecordedAppEvent::Kind::Pause, .value = true}};
    // The length has to reach past the last recorded frame, here the pause at frame 9, as a
    // shorter one can be refused on reading.
    w.frames = 40;
    // Fractions a touch screen gives, which the old one-decimal rounding moved.
    w.events = {{.frame = 1, .type = PointerAction::Down, .x = 1.0f / 3.0f, .y = 799.99f, .pointer = -1},
                {.frame = 2, .type = PointerAction::Move, .x = 225.123456f, .y = 1e-3f, .pointer = 7},
                {.frame = 2, .type = PointerAction::Up, .x = 225, .y = 0, .pointer = 0}};
    const std::string text = w.ToJson();
    auto r = SessionRecord::Parse(text, "w.json");
    ASSERT_TRUE(r.ok()) << r.error() << "\n" << text;
    EXPECT_EQ(r->width, 450);
    ASSERT_TRUE(r->start.has_value());
    EXPECT_EQ(*r->start, *w.start);
    EXPECT_TRUE(r->adsClosedByViewer);
    ASSERT_TRUE(r->device.has_value());
    EXPECT_EQ(r->device->model, "PC \"x\"");
    EXPECT_EQ(r->device->language, "Japanese");
    EXPECT_EQ(r->device->reachability, engine::platform::NetworkReachability::NotReachable);
    ASSERT_EQ(r->app.size(), 2u);
    EXPECT_EQ(r->app[1].frame, 9u);
    EXPECT_EQ(r->app[1].kind, RecordedAppEvent::Kind::Pause);
    EXPECT_TRUE(r->app[1].value);
    EXPECT_EQ(r->frames, 40u);
    ASSERT_EQ(r->events.size(), 3u);
    // EXPECT_EQ on floats allows no tolerance, so ToJson must write enough digits for 1/3 or
    // 225.123456 to come back as the same float. The second and third events share frame 2, so
    // this also checks that their order survives.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r->events[i].x, w.events[i].x);
        EXPECT_EQ(r->events[i].y, w.events[i].y);
        EXPECT_EQ(r->events[i].pointer, w.events[i].pointer);
        EXPECT_EQ(r->events[i].type, w.events[i].type);
    }
    EXPECT_NE(text.find(R"({"frame":2,"type":"up","x":225,"y":0})"), std::string::npos)
        << "finger 0 and whole pixels stay as short as a hand-made line";
}

TEST(SessionRecord, RefusesBadFieldsNamingThem) {
    // Both tables below use this type, but differently: in cases, extra is a fragment spliced into
    // a valid document, while in bounds it is the whole document.
    struct Case {
        const char* extra;     // top-level members after "screen"
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {R"("start":"2027-13-01T00:00:00")", "b.json: start: "},
        {R"("start":5)", "b.json: start: \"YYYY-MM-DDTHH:MM:SS\" is needed"},
        {R"("adsClosedByViewer":1)", "adsClosedByViewer: true or false is needed"},
        {R"("device":{"model":"m","os":"o","language":"l"})", "device.reachability: a text is needed"},
        {R"("device":{"model":"m","os":"o","language":"l","reachability":"Wifi"})",
         "device.reachability: \"Wifi\" is not a reachability we know"},
        {R"("device":{"os":"o","language":"l","reachability":"NotReachable"})",
         "device.model: a text is needed"},
        {R"("app":[{"frame":1}])", "app[0]: one of \"focused\" or \"paused\" is needed"},
        {R"("app":[{"frame":1,"focused":true,"paused":true}])", "app[0]: one of"},
        {R"("app":[{"frame":1,"paused":"yes"}])", "app[0].paused: true or false is needed"},
        {R"("app":[{"frame":5,"focused":true},{"frame":4,"focused":false}])",
         "app[1].frame: frames must not go back"},
        {R"("frames":3)", "frames: 3 ends before the last event (frame 10)"},
        {R"("frames":-1)", "frames: a count of frames from 0 to 1000000 is needed"},
        {R"("frames":9223372036854775807)", "frames: a count of frames from 0 to 1000000 is needed"},
        {R"("frames":1000001)", "frames: a count of frames from 0 to 1000000 is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // Everything around the fragment is valid, so the error can come only from the fragment or
        // from its clash with the event at frame 10. That event is what makes "frames":3 too
        // short.
        const std::string text = std::string(R"({"screen":[1080,1920],)") + c.extra +
                                 R"(,"events":[{"frame":10,"type":"down","x":1,"y":2}]})";
        auto r = SessionRecord::Parse(text, "b.json");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
    // Sizes and counts that would run for ever, take gigabytes, or wrap to something small.
    const Case bounds[] = {
        {R"({"screen":[16384,16384],"events":[]})", "screen: sizes from 16 to 8192 pixels"},
        {R"({"screen":[4294967312,4294967312],"events":[]})", "screen: sizes from 16 to 8192 pixels"},
        {R"({"screen":[18446744073709551615,64],"events":[]})", "screen: sizes from 16 to 8192 pixels"},
        {R"({"screen":[64,64],"events":[{"frame":9223372036854775807,"type":"down","x":1,"y":2}]})",
         "events[0].frame: a frame number from 0 to 1000000 is needed"},
        {R"({"screen":[64,64],"events":[{"frame":18446744073709551615,"type":"down","x":1,"y":2}]})",
         "events[0].frame: a frame number from 0 to 1000000 is needed"},
        {R"({"screen":[64,64],"events":[],"app":[{"frame":2000000,"focused":true}]})",
         "app[0].frame: a frame number from 0 to 1000000"},
    };
    // The large numbers test that ranges are checked before narrowing: 4294967312 is 2^32 + 16,
    // which cut to 32 bits becomes 16, the smallest size allowed. Likewise 18446744073709551615 is
    // 2^64 - 1, which turns into -1 when taken as a signed 64-bit value.
    for (const Case& c : bounds) {
        SCOPED_TRACE(c.extra);
        auto r = SessionRecord::Parse(c.extra, "b.json");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
    std::string many = R"({"screen":[64,64],"events":[)";
    // The <= makes one entry more than the limit. The entries are empty objects with no frame or
    // type, so getting the count message shows that the size is checked before the entries are
    // read.
    for (std::size_t i = 0; i <= SessionRecord::MAX_EVENTS; ++i) many += i ? ",{}" : "{}";
    auto crowded = SessionRecord::Parse(many + "]}", "m.json");
    ASSERT_FALSE(crowded.ok());
    EXPECT_NE(crowded.error().find("m.json: events: at most 1000000 events"), std::string::npos) << crowded.error();

    // -1 is the lowest pointer accepted, so -2 is the nearest value that must fail.
    auto pointer = SessionRecord::Parse(
        R"({"screen":[1080,1920],"events":[{"frame":1,"type":"down","x":1,"y":2,"pointer":-2}]})", "p.json");
    ASSERT_FALSE(pointer.ok());
    EXPECT_NE(pointer.error().find("p.json: events[0].pointer: -1 (the mouse)"), std::string::npos)
        << pointer.error();
}

TEST(SessionRecorder, KeepsTheGameSceneInTheFirstScreenSize) {
    engine::Engine engine;
    // An empty scene is enough, since the recorder needs the game scene to be loaded but nothing
    // in it.
    engine.RegisterScene(GAME_SCENE, [](engine::Scene&) {});
    SessionRecord head;
    head.width = 450;
    head.height = 800;
    head.adsClosedByViewer = true;
    SessionRecorder recorder(engine, head);
    recorder.Sample(PointerAction::Down, -1, 10, 10, 450, 800);  // still the boot: not kept
    recorder.AppFocus(false);
    engine.LoadScene(GAME_SCENE);
    // Two steps after the load put the next input at frame 2, the number expected below for both
    // the focus change and the press.
    engine.Step();
    engine.Step();
    recorder.AppFocus(false);
    // Screen pixels have their origin at the lower left; the window grew to 900x1600.
    recorder.Sample(PointerAction::Down, -1, 100, 1500, 900, 1600);
    // Scroll has no place in a recorded session, so this call must leave the event count at one.
    recorder.Sample(PointerAction::Scroll, -1, 100, 1500, 900, 1600);
    engine.Step();
    recorder.Finish();

    const SessionRecord& r = recorder.Record();
    EXPECT_TRUE(r.adsClosedByViewer);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].frame, 2u);
    // Positions are scaled to the head's 450x800 and y is flipped to run from the top: x is 100 *
    // 450 / 900 = 50, and y is (1600 - 1500) * 800 / 1600 = 50.
    EXPECT_EQ(r.events[0].x, 50.0f);
    EXPECT_EQ(r.events[0].y, 50.0f);
    EXPECT_EQ(r.events[0].pointer, -1);
    // Of the two focus calls, the one made before the scene loaded is dropped.
    ASSERT_EQ(r.app.size(), 1u);
    EXPECT_EQ(r.app[0].frame, 2u);
    // The total is a count, not an index: three steps cover frames 0 to 2, so it is one more than
    // the last event's frame.
    EXPECT_EQ(r.frames, 3u);
}

}  // namespace
}  // namespace game::scenes
