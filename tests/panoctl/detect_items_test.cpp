// Detection items: face boxes, target and face blocks, alarm regions posted
// as copies, the set-up page's video cut, alarm names and the scene timer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "detect/alarm_display.h"
#include "detect/detection_events.h"
#include "detect/detection_parse.h"
#include "detect/setup_records.h"
#include "supervisor_standin.h"

namespace panoctl {
namespace {

void PutWord(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

QX_STRKIT_DetectAttr Attr(const char* name, int32_t l, int32_t t, int32_t r, int32_t b) {
    QX_STRKIT_DetectAttr a{};
    std::strncpy(a.Name, name, sizeof a.Name - 1);
    a.Left = l;
    a.Top = t;
    a.Right = r;
    a.Bottom = b;
    a.Enable = 1;
    return a;
}

struct Overlay : OverlaySink {
    struct Draw {
        int32_t slot, count, list;
        std::vector<QX_STRKIT_DrawItem> items;
    };
    std::vector<Draw> draws;
    std::vector<std::pair<int32_t, std::string>> osd;  // event, text ("~" when cleared)
    int32_t InputDrawData(int32_t slot, const void* items, int32_t count, int32_t list) override {
        Draw d{slot, count, list, {}};
        if (list <= 2) {
            const auto* it = static_cast<const QX_STRKIT_DrawItem*>(items);
            d.items.assign(it, it + count);
        }
        draws.push_back(d);
        return 0;
    }
    int32_t ShowAlarmOsd(int32_t, int32_t event, const char* text) override {
        osd.emplace_back(event, text ? text : "~");
        if (onOsd) onOsd();
        return 0;
    }
    std::function<void()> onOsd;
};

TEST(DetectItems, FaceBoxes) {
    struct Case {
        int32_t x, y, s, l, t, r, b;
        bool valid;
    } cases[] = {
        {176, 144, 100, 91, 36, 261, 264, true},
        {5, 5, 100, 0, 0, 90, 125, true},
        // Sizes that overflow 32-bit products still give a clamped box.
        {176, 144, INT32_MAX, 0, 0, 351, 287, true},
        {176, 144, INT32_MIN, 0, 0, 0, 0, false},
        {-5, -5, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const FaceBox box = FaceBoxOf(c.x, c.y, c.s);
        EXPECT_EQ(box.valid, c.valid) << c.s;
        EXPECT_EQ(box.left, c.l) << c.s;
        EXPECT_EQ(box.top, c.t) << c.s;
        EXPECT_EQ(box.right, c.r) << c.s;
        EXPECT_EQ(box.bottom, c.b) << c.s;
    }
}

TEST(DetectItems, TargetBlocks) {
    std::vector<uint8_t> block(kTargetBlockBytes, 0);
    PutWord(block, 0, 2);
    uint8_t* r = &block[4 + 256];
    r[20] = 10;
    r[22] = 20;
    r[24] = 30;
    r[26] = 40;
    PutWord(block, 4 + 256 + 36, 99);  // more than 40 points: 40 kept
    r[40] = 7;
    const auto targets = ParseTargets(block.data(), block.size());
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].box[0], 10);
    EXPECT_EQ(targets[1].box[3], 40);
    EXPECT_EQ(targets[1].pointCount, 40);
    EXPECT_EQ(targets[1].points[0][0], 7);
    TargetItems items = BuildTargetItems(targets);
    QX_STRKIT_TargetItem* bound = items.Bind();
    EXPECT_EQ(bound[1].Valid, 1);
    EXPECT_EQ(bound[1].Kind, 2);
    EXPECT_EQ(static_cast<QX_STRKIT_DrawStyle*>(bound[1].Extra)->PenColor, kGreenPen);
    // A block cut short yields only its whole records.
    EXPECT_EQ(ParseTargets(block.data(), 4 + 256 + 100).size(), 1u);
    PutWord(block, 0, 65);
    EXPECT_TRUE(ParseTargets(block.data(), block.size()).empty());
}

TEST(DetectItems, SixtyFiveTargetsDrawNothing) {
    AlarmDisplay display(nullptr);
    display.Toggle(3);
    Overlay overlay;
    DetectionEvents events(&display, nullptr, &overlay);
    std::vector<uint8_t> block(kTargetBlockBytes, 0);
    PutWord(block, 0, 65);
    EXPECT_EQ(events.OnEvent(0, QX_STRKIT_EVENT_PEA_TARGETS, block.data(), 1, block.size()),
              kPanelErrCount);
    EXPECT_TRUE(overlay.draws.empty());
}

// Each motion event is built into its own copy, posted with its slot: two
// channels' events never share a store.
TEST(DetectItems, AlarmRegionsArePostedAsCopiesPerEvent) {
    AlarmDisplay display(nullptr);
    display.Toggle(0);
    standin::NoticeQueue queue;
    Overlay overlay;
    std::vector<std::string> log;
    DetectionEvents events(&display, &queue, &overlay,
                           [&](const std::string& line) { log.push_back(line); });
    QX_STRKIT_DetectAttr a[3] = {Attr("1", 1, 2, 3, 4), Attr("2", 5, 6, 7, 8),
                                 Attr("3", 9, 9, 9, 9)};
    QX_STRKIT_DetectAttr b[4] = {Attr("1", 50, 50, 60, 60), Attr("2", 0, 0, 1, 1),
                                 Attr("3", 0, 0, 1, 1), Attr("4", 0, 0, 1, 1)};
    EXPECT_EQ(events.OnEvent(3, QX_STRKIT_EVENT_MD_ALARM, a, 3, 0), 0);
    EXPECT_EQ(events.OnEvent(9, QX_STRKIT_EVENT_MD_ALARM, b, 4, 0), 0);
    EXPECT_EQ(events.OnEvent(9, QX_STRKIT_EVENT_OD_ALARM, b, 4, 0), 0);  // bit 1 off
    std::vector<PanelNotice> notices = queue.Drain();
    ASSERT_EQ(notices.size(), 2u);
    for (PanelNotice& n : notices) events.DrawRegions(n.slot, n.a, n.regions.get());
    ASSERT_EQ(overlay.draws.size(), 2u);
    EXPECT_EQ(overlay.draws[0].slot, 3);
    EXPECT_EQ(overlay.draws[0].count, 3);
    EXPECT_EQ(overlay.draws[0].list, 2);
    EXPECT_EQ(overlay.draws[0].items[1].Left, 5);
    EXPECT_EQ(overlay.draws[0].items[1].Mode, 3);
    EXPECT_EQ(overlay.draws[0].items[1].Counter, 24);
    EXPECT_EQ(static_cast<QX_STRKIT_DrawStyle*>(overlay.draws[0].items[1].Extra)->PenColor,
              kRedPen);
    EXPECT_EQ(overlay.draws[1].slot, 9);
    EXPECT_EQ(overlay.draws[1].items[0].Left, 50);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("s32DataNum != 4! s32DataNum = 3"), std::string::npos);
}

TEST(DetectItems, SetupRecordsDrawOnlyNamedRegions) {
    SetupRecords setup;
    const QX_STRKIT_DetectAttr recs[4] = {Attr("1", 10, 10, 50, 50), Attr("x", 10, 10, 50, 50),
                                          Attr("3", 10, 10, 10, 50), Attr("4", 0, 0, 8, 8)};
    RegionItems items = setup.Load(QX_STRKIT_DETECT_MD, recs, 4);
    EXPECT_STREQ(items.items[0].Name, "1");
    EXPECT_EQ(items.items[1].Kind, 0);  // not "1".."4"
    EXPECT_EQ(items.items[2].Kind, 0);  // empty rectangle
    EXPECT_EQ(items.items[3].Right, 8);
    EXPECT_EQ(setup.UpdateRegionRect(1, 2, 3, 4, "4"), 0);
    EXPECT_EQ(setup.UpdateRegionRect(1, 2, 3, 4, "9"), kPanelErrNoRecord);
    EXPECT_EQ(setup.ForApply()[3].Bottom, 4);
    // The picture page keeps each setting in its record's Sensitivity word.
    setup.SetValue(2, 77);
    setup.SetValue(4, 1);  // no such setting: nothing changes
    EXPECT_EQ(setup.Records()[2].Sensitivity, 77);
}

// The cut goes back as read when unmoved; a moved cut gets the origin once,
// however often Apply runs.
TEST(DetectItems, VideoCutAddsTheOriginOnceToACopy) {
    SetupRecords setup;
    const QX_STRKIT_DetectAttr recs[1] = {Attr("1", 100, 40, 500, 440)};
    RegionItems items = setup.Load(QX_STRKIT_DETECT_VIDEOCUT, recs, 1);
    EXPECT_EQ(items.items[0].Left, 100);
    EXPECT_EQ(items.items[0].Right, 300);
    EXPECT_EQ(setup.ForApply()[0].Left, 100);
    EXPECT_EQ(setup.ForApply()[0].Bottom, 440);
    ASSERT_EQ(setup.UpdateRegionRect(10, 20, 110, 220, "1"), 0);
    for (int apply = 0; apply < 2; ++apply) {
        const SetupArray sent = setup.ForApply();
        EXPECT_EQ(sent[0].Left, 110);
        EXPECT_EQ(sent[0].Top, 60);
        EXPECT_EQ(sent[0].Right, 210);
        EXPECT_EQ(sent[0].Bottom, 260);
    }
}

TEST(DetectItems, AlarmNamesAndClearing) {
    EXPECT_STREQ(AlarmName(262), "Tripwire");
    EXPECT_STREQ(AlarmName(516), "Video Clarity Problem  ");
    EXPECT_STREQ(AlarmName(8192), "\xBE\xAF\xBD\xE4\xC6\xF4\xB6\xAF");
    EXPECT_STREQ(AlarmName(4), "");
    AlarmDisplay display(nullptr);
    display.Toggle(3);
    Overlay overlay;
    DetectionEvents events(&display, nullptr, &overlay);
    const int32_t raised[4] = {262, 0, 0, 1};
    const int32_t otherCleared[4] = {261, 0, 0, 2};
    const int32_t cleared[4] = {262, 0, 0, 2};
    events.OnEvent(0, QX_STRKIT_EVENT_PEA_ALARM, raised, 1, 0);
    events.OnEvent(0, QX_STRKIT_EVENT_PEA_ALARM, otherCleared, 1, 0);
    events.OnEvent(0, QX_STRKIT_EVENT_PEA_ALARM, cleared, 1, 0);
    ASSERT_EQ(overlay.osd.size(), 2u);
    EXPECT_EQ(overlay.osd[0].second, "Tripwire");
    EXPECT_EQ(overlay.osd[1].second, "~");
    display.Toggle(3);
    events.OnEvent(0, QX_STRKIT_EVENT_PEA_ALARM, raised, 1, 0);
    EXPECT_EQ(overlay.osd.size(), 2u);  // mask bit off
}

// "Scene Changed" only posts a timer request from the raising thread, once
// its line is up; the window thread's timer removes the line on the 11th
// tick after the last one.
TEST(DetectItems, SceneChangedTimerIsRequestedByPost) {
    standin::NoticeQueue queue;
    AlarmDisplay display(&queue);
    display.Toggle(2);
    Overlay overlay;
    size_t postedBeforeShown = 0;
    overlay.onOsd = [&] { postedBeforeShown += queue.Drain().size(); };
    DetectionEvents events(&display, &queue, &overlay);
    int starts = 0;
    auto start = [&] { return ++starts, true; };
    const int32_t scene[4] = {kSceneChanged, 0, 0, 1};
    events.OnEvent(0, QX_STRKIT_EVENT_AVD_ALARM, scene, 1, 0);
    auto notices = queue.Drain();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, NoticeKind::kSceneTimer);
    display.OnSceneTimerRequest(start);
    EXPECT_EQ(starts, 1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(display.OnSceneTimerTick().kill);
    events.OnEvent(0, QX_STRKIT_EVENT_AVD_ALARM, scene, 1, 0);
    EXPECT_EQ(queue.Drain().size(), 1u);
    display.OnSceneTimerRequest(start);
    EXPECT_EQ(starts, 1);  // running: only the count restarts
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(display.OnSceneTimerTick().kill) << i;
    const SceneTick last = display.OnSceneTimerTick();
    EXPECT_TRUE(last.kill);
    EXPECT_TRUE(last.clearScene);
    EXPECT_FALSE(display.SceneTimerRunning());
    // A stray tick after the kill does nothing.
    EXPECT_FALSE(display.OnSceneTimerTick().kill);
    ASSERT_EQ(overlay.osd.size(), 2u);
    EXPECT_EQ(overlay.osd[1].second, "Scene Changed");
    EXPECT_EQ(postedBeforeShown, 0u);
}

// The line is removed only while "Scene Changed" is the last text of its
// kind; other alarms of the kind never start the timer; a cleared scene
// alarm shows its name again and restarts the count.
TEST(DetectItems, SceneTimerClearsOnlyItsOwnLine) {
    AlarmDisplay display(nullptr);
    const int32_t scene[4] = {kSceneChanged, 0, 0, 1};
    const int32_t sceneCleared[4] = {kSceneChanged, 0, 0, 2};
    const int32_t frozen[4] = {520, 0, 0, 1};
    const OsdChange again = display.OnAlarm(QX_STRKIT_EVENT_AVD_ALARM, sceneCleared);
    EXPECT_STREQ(again.text, "Scene Changed");
    EXPECT_TRUE(again.sceneTimer);
    // Another kind shows the name but has no timer.
    EXPECT_FALSE(display.OnAlarm(QX_STRKIT_EVENT_PEA_ALARM, scene).sceneTimer);
    display.OnSceneTimerRequest([] { return true; });
    EXPECT_FALSE(display.OnAlarm(QX_STRKIT_EVENT_AVD_ALARM, frozen).sceneTimer);
    SceneTick tick;
    for (int i = 0; i < 11; ++i) tick = display.OnSceneTimerTick();
    EXPECT_TRUE(tick.kill);
    EXPECT_FALSE(tick.clearScene);  // "Video Frozen " stays
}

// The window thread could not start the timer: the line is not left to a
// timer that never ticks; the next alarm asks again.
TEST(DetectItems, SceneTimerThatCannotStartIsAskedForAgain) {
    AlarmDisplay display(nullptr);
    int starts = 0;
    display.OnSceneTimerRequest([&] { return ++starts, false; });
    EXPECT_FALSE(display.SceneTimerRunning());
    display.OnSceneTimerRequest([&] { return ++starts, true; });
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(display.SceneTimerRunning());
}

// The diagnostic lines, byte for byte, for every count the overlay cannot
// hold; a motion count above four is logged by the raising thread and again
// by the drawing, which refuses it.
TEST(DetectItems, CountsTheOverlayCannotHoldWriteTheirLogLines) {
    AlarmDisplay display(nullptr);
    for (int bit = 0; bit < 4; ++bit) display.Toggle(bit);
    standin::NoticeQueue queue;
    Overlay overlay;
    std::vector<std::string> log;
    DetectionEvents events(&display, &queue, &overlay,
                           [&](const std::string& line) { log.push_back(line); });
    std::vector<uint8_t> targets(kTargetBlockBytes, 0), faces(kFaceBlockBytes, 0);
    PutWord(targets, 0, 65);
    PutWord(faces, 0, 51);
    const QX_STRKIT_DetectAttr five[5] = {};
    struct Case {
        int32_t slot, event;
        const void* data;
        int32_t length;
        size_t bytes;
        int32_t result;
        std::vector<std::string> lines;
    } cases[] = {
        {2,
         QX_STRKIT_EVENT_PEA_TARGETS,
         targets.data(),
         1,
         targets.size(),
         kPanelErrCount,
         {"QX_MFD_DrawMDData(Channel=2) ERR! s32DataNum = 65 > IMP_MAX_TGT_CNT \r\n"}},
        {3,
         QX_STRKIT_EVENT_VFD_FACES,
         faces.data(),
         1,
         faces.size(),
         kPanelErrCount,
         {"QX_MFD_DrawMDData(Channel=3) ERR! s32DataNum = 51 > IMP_MAX_FACE_CNT \r\n"}},
        {4,
         QX_STRKIT_EVENT_MD_ALARM,
         five,
         5,
         0,
         0,
         {"QX_MFD_UpdateMDData ERR! s32DataNum = 5 > MAX_DETECTION_NUMBER \r\n",
          "QX_MFD_DrawMDData(Channel=4) ERR! s32DataNum = 5 > MAX_DETECTION_NUMBER \r\n"}},
        {5,
         QX_STRKIT_EVENT_OD_ALARM,
         five,
         2,
         0,
         0,
         {"@QX_MFD_DrawMDData(Channel=5)  s32DataNum != 4! s32DataNum = 2 \r\n"}},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(events.OnEvent(c.slot, c.event, c.data, c.length, c.bytes), c.result);
        for (PanelNotice& n : queue.Drain())
            EXPECT_EQ(events.DrawRegions(n.slot, n.a, n.regions.get()),
                      n.a > kMaxRegions ? kPanelErrCount : 0);
        EXPECT_EQ(log, c.lines) << c.event;
    }
    // Only the two regions were drawn; nothing of the refused counts.
    ASSERT_EQ(overlay.draws.size(), 1u);
    EXPECT_EQ(overlay.draws[0].count, 2);
}

}  // namespace
}  // namespace panoctl
