/*
 * Checks how scripted and queued pointer events become the state that Input reports frame by
 * frame. Scripted owns a runtime with frames of 0.1 s, plugs a parsed script into its input and
 * collects warnings and errors. A test then runs frames and reads buttons, position, axes or
 * touches after them. ClickScene adds a canvas with a button on top, so that a click given as an
 * object path can be followed through to the button's listener.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/ui_test_support.h"

using fp::Vec2;

namespace {

fp::RuntimeConfig tenthSecondFrames() {
    fp::RuntimeConfig c;
    // With a fixed length, frame n takes the events up to n * 0.1 s whatever the real speed of the
    // machine: an event at 0.25 arrives in frame 3.
    c.fixedFrameTime = 0.1;
    return c;
}

// A runtime whose frames last 0.1 s, with a script playing and the errors it logs.
struct Scripted {
    // Declared before rt, so it is destroyed after it: the runtime's log sink writes here.
    std::vector<std::string> errors;
    fp::Runtime rt{tenthSecondFrames()};
    // Members are initialised in the order they are declared, so the runtime already exists when
    // current() is called. Keep this below rt.
    fp::Input& input = fp::Input::current();

    explicit Scripted(std::string_view script) {
        // Warnings are collected too, so a test that expects no messages, or an exact number of
        // them, sees both levels.
        rt.log().setSink([this](fp::LogLevel level, std::string_view m) {
            if (level >= fp::LogLevel::Warning) errors.emplace_back(m);
        });
        fp::InputScript parsed = fp::parseInputScript(script, "test.txt");
        EXPECT_TRUE(parsed.isValid()) << (parsed.errors.empty() ? "" : parsed.errors[0]);
        // The source takes over the events; parsed is not used after this.
        input.setSource(std::make_unique<fp::ScriptInputSource>(std::move(parsed.events)));
    }
};

// What Input must report after one frame. The axes count tens of pixels: a move of 30 pixels reads
// as 3.
struct FrameExpect {
    bool down, held, up;
    Vec2 position;
    float axisX, axisY;
};

TEST(InputFrames, ScriptedEventsBecomePointerStateFrameByFrame) {
    // By frame: 0.05 falls in the first, 0.15 and 0.18 in the second, 0.25 in the third, and the
    // last three in the fourth. Of those three only the press is applied at once. The up and the
    // move are held back to frame 5, so that code polling once a frame sees the button down before
    // it sees it released.
    Scripted s(
        "0.05 down 100 100\n"
        "0.15 move 120 100\n"
        "0.18 move 130 80\n"
        "0.25 up\n"
        "0.31 down 200 200\n"
        "0.32 up\n"
        "0.33 move 210 200\n");
    const FrameExpect frames[] = {
        {true, true, false, {100, 100}, 0, 0},     // pressed
        {false, true, false, {130, 80}, 3, -2},    // two moves add up: 30 and -20 pixels
        {false, false, true, {130, 80}, 0, 0},     // released where it was
        {true, true, false, {200, 200}, 0, 0},     // a press somewhere new is not movement
        {false, false, true, {210, 200}, 1, 0},    // the release of the same frame waited, the move with it
        {false, false, false, {210, 200}, 0, 0},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        s.rt.runFrame();
        const FrameExpect& f = frames[i];
        std::string what = "frame " + std::to_string(i + 1);
        EXPECT_EQ(s.input.getMouseButtonDown(0), f.down) << what;
        EXPECT_EQ(s.input.getMouseButton(0), f.held) << what;
        EXPECT_EQ(s.input.getMouseButtonUp(0), f.up) << what;
        EXPECT_EQ(s.input.mousePosition(), fp::Vec3(f.position, 0)) << what;
        EXPECT_FLOAT_EQ(s.input.getAxis("Mouse X"), f.axisX) << what;
        EXPECT_FLOAT_EQ(s.input.getAxis("Mouse Y"), f.axisY) << what;
    }
    EXPECT_TRUE(s.input.source()->isFinished());
    // The script drives button 0 only, so another button must stay untouched.
    EXPECT_FALSE(s.input.getMouseButtonDown(1));
    EXPECT_TRUE(s.errors.empty());
}

TEST(InputFrames, ScriptTimeIsUnscaledTime) {
    Scripted s("0.25 down 10 10\n");
    // At scale 0 the scaled time stands still, so the press can arrive only if the script follows
    // unscaled time. It is due at 0.25, after the second frame (0.2) and within the third (0.3).
    s.rt.clock().setTimeScale(0);
    s.rt.runFrames(2);
    EXPECT_FALSE(s.input.getMouseButton(0));
    s.rt.runFrame();
    EXPECT_TRUE(s.input.getMouseButtonDown(0));
}

TEST(InputFrames, TouchPhasesFollowThePointer) {
    Scripted s("0.05 down 10 10\n0.15 move 15 10\n0.35 up\n");
    using P = fp::Touch::Phase;
    // The events fall in frames 1, 2 and 4. Frame 3 has none, which gives Stationary. The touch
    // still counts as one in the frame where it ends and is gone in the next.
    const std::pair<int, P> frames[] = {{1, P::Began}, {1, P::Moved}, {1, P::Stationary}, {1, P::Ended}};
    for (auto [count, phase] : frames) {
        s.rt.runFrame();
        EXPECT_EQ(s.input.touchCount(), count);
        EXPECT_EQ(s.input.getTouch(0).phase, phase);
    }
    s.rt.runFrame();
    EXPECT_EQ(s.input.touchCount(), 0);
}

TEST(InputFrames, UnknownAxisReadsZeroAndIsReportedOnce) {
    Scripted s("");
    // Read twice: both calls return 0, but only the first may log.
    EXPECT_EQ(s.input.getAxis("Horizontal"), 0);
    EXPECT_EQ(s.input.getAxis("Horizontal"), 0);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("unknown axis \"Horizontal\""), std::string::npos);
}

TEST(InputFrames, StrayPressesAndReleasesFromOtherSourcesAreIgnored) {
    Scripted s("");
    // Queued calls do not pass through the script parser, which would refuse this order of events,
    // so Input itself has to cope with it.
    s.input.queueUp();
    s.rt.runFrame();
    EXPECT_FALSE(s.input.getMouseButtonUp(0));
    s.input.queueDown({1, 1});
    s.rt.runFrame();
    // The pointer is still down from the frame before. The second press must not show as a new
    // one, and the first stays held.
    s.input.queueDown({2, 2});
    s.rt.runFrame();
    EXPECT_FALSE(s.input.getMouseButtonDown(0));
    EXPECT_TRUE(s.input.getMouseButton(0));
    // One message for the release without a press and one for the press on top of a press.
    EXPECT_EQ(s.errors.size(), 2u);
}

// A button in a panel, for the click helper.
struct ClickScene : Scripted {
    fp::GameObject* canvas = nullptr;
    int clicks = 0;
    explicit ClickScene(std::string_view script) : Scripted(script) {
        canvas = rt.world().createObject("Canvas");
        canvas->addComponent<fp::Canvas>();
        auto* panel = rt.world().createObject("Panel", &canvas->transform());
        auto* button = rt.world().createObject("StartButton", &panel->transform());
        auto* r = button->addComponent<fp::RectTransform>();
        r->setSizeDelta({200, 100});
        // The click test expects the pointer at (275, 967), which is this offset added to (375,
        // 667).
        r->setAnchoredPosition({-100, 300});
        button->addComponent<fp::Image>();
        button->addComponent<fp::Button>()->onClick().addListener([this] { ++clicks; });
    }
};

TEST(InputClick, ClickingAnObjectPathPressesAndReleasesAtItsCentre) {
    ClickScene s("0.05 click Canvas/Panel/StartButton\n");
    s.rt.runFrame();
    EXPECT_TRUE(s.input.getMouseButtonDown(0));
    EXPECT_EQ(s.input.mousePosition(), fp::Vec3(275, 967, 0));
    EXPECT_EQ(s.clicks, 0);
    // One click event spans two frames: the press in the first and the release here. The listener
    // runs on the release, so clicks is still 0 after the first frame.
    s.rt.runFrame();
    EXPECT_TRUE(s.input.getMouseButtonUp(0));
    EXPECT_EQ(s.clicks, 1);
}

TEST(InputClick, ClickingAMissingOrInactiveObjectIsReportedWithTheScriptLine) {
    ClickScene s("0.05 click Canvas/Panel/Nope\n0.15 click Canvas/Panel/StartButton\n");
    // The button exists but is inactive, and must give the same message as a path that leads
    // nowhere.
    s.rt.world().find("Canvas/Panel/StartButton")->setActive(false);
    // The two clicks fall in frames 1 and 2. The third frame leaves room for a release that a
    // wrongly accepted click would still owe.
    s.rt.runFrames(3);
    EXPECT_FALSE(s.input.getMouseButton(0));
    EXPECT_EQ(s.clicks, 0);
    EXPECT_EQ(s.errors, (std::vector<std::string>{
                            "input: test.txt:1: no active widget at \"Canvas/Panel/Nope\" to click",
                            "input: test.txt:2: no active widget at \"Canvas/Panel/StartButton\" to click"}));
}

TEST(InputClick, QueuedClickFromTheBot) {
    ClickScene s("");
    s.input.queueClick("Canvas/Panel/StartButton");
    // The click comes from no script line, but it still needs one frame for the press and one for
    // the release. After that nothing may be left in the queue.
    s.rt.runFrames(2);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.input.pendingCount(), 0u);
}

}  // namespace
