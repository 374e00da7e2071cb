/*
 * Runs number counts on a text widget frame by frame and checks the text shown at set times.
 * CountingText builds a runtime with a Text and a TextTools on one object and lets the component
 * start before a test uses it; advance then moves the game clock in fixed frames. Counts begin
 * through doLabelAni or by filling the fields directly, and countedValue is also checked alone at
 * the limits of int32_t.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui_text.h"
#include "platform/core/world.h"
#include "ui_common/text_tools.h"

namespace firepost {
namespace {

struct CountingText {
    fp::Runtime rt;
    fp::Text* text = nullptr;
    TextTools* tools = nullptr;

    CountingText() {
        fp::GameObject* o = rt.world().createObject("Money");
        text = o->addComponent<fp::Text>();
        text->setText("start");
        tools = o->addComponent<TextTools>();
        // The frame has zero length, so the component starts without using up any count time.
        rt.runFrame(0);  // start finds the text widget
    }
    void advance(double seconds, double frame) {
        // Runs whole frames, rounding a remainder up. The small margin absorbs rounding error: ten
        // steps of 0.1 add up to slightly less than 1, which would otherwise cost an eleventh
        // frame.
        for (double t = 0; t < seconds - 1e-9; t += frame) rt.runFrame(frame);
    }
};

TEST(TextTools, CountsOverItsDuration) {
    struct Checkpoint {
        double at;  // seconds since the count began
        std::string text;
        bool doing;
    };
    struct Case {
        std::string what;
        int32_t from, to;
        float seconds;
        double frame;
        std::vector<Checkpoint> checkpoints;
    };
    // Each text is start + delta * elapsed / duration, cut to a whole number. For the first case
    // at 2.75 s, 500 * 2.75 / 3 = 458.3, so 1658 shows. From the thousands on, the format shortens
    // 10500 to "10.5K".
    const std::vector<Case> cases = {
        {"money count-up", 1200, 1700, 3, 0.25, {{1.5, "1450", true}, {2.75, "1658", true}, {3, "1700", false}}},
        {"into the thousands unit", 9000, 12000, 3, 0.5, {{0.5, "9500", true}, {1.5, "10.5K", true}, {3, "12K", false}}},
        {"counting down", 500, 100, 1, 0.25, {{0.25, "400", true}, {1, "100", false}}},
        // 1/3 of 100 is 33.3: truncated, never rounded up.
        {"truncated toward zero", 0, 100, 3, 1, {{1, "33", true}, {2, "66", true}, {3, "100", false}}},
        {"negative values truncate toward zero", 0, -100, 3, 1, {{1, "-33", true}, {3, "-100", false}}},
        {"a frame past the end shows the end", 0, 10, 1, 0.75, {{0.75, "7", true}, {1.5, "10", false}}},
        {"no duration shows the end on the first frame", 40, 90, 0, 0.25, {{0.25, "90", false}}},
    };
    for (const auto& c : cases) {
        CountingText f;
        f.tools->doLabelAni(c.from, c.to, c.seconds, 1);
        EXPECT_EQ(f.tools->numDelta, c.to - c.from) << c.what;
        double elapsed = 0;
        for (const auto& cp : c.checkpoints) {
            // Checkpoints are measured from the start of the count, so only the time since the
            // previous one is run.
            f.advance(cp.at - elapsed, c.frame);
            elapsed = cp.at;
            EXPECT_EQ(f.text->text(), cp.text) << c.what << " at " << cp.at << " s";
            EXPECT_EQ(f.tools->isDoing, cp.doing) << c.what << " at " << cp.at << " s";
        }
        // Idle again: the text keeps the final number.
        f.advance(1, c.frame);
        EXPECT_EQ(f.text->text(), c.checkpoints.back().text) << c.what;
    }
}

TEST(TextTools, NothingIsWrittenUntilACountStarts) {
    CountingText f;
    f.advance(1, 0.25);
    EXPECT_EQ(f.text->text(), "start");
}

TEST(TextTools, FieldsSetDirectlyCountLikeDoLabelAni) {
    // The hall fills the fields itself for its money count-up.
    CountingText f;
    f.tools->numStart = 1200;
    f.tools->numFinal = 1700;
    f.tools->numDelta = 500;
    f.tools->timeDur = 3;
    f.tools->timeTotal = 0;
    f.tools->isDoing = true;
    f.advance(1.5, 0.5);
    EXPECT_EQ(f.text->text(), "1450");
}

TEST(TextTools, ACountIsFrozenWhileTheGameIsStopped) {
    CountingText f;
    f.tools->doLabelAni(0, 100, 1, 1);
    // Frames still run at time scale 0 but add no game time, so the count stays at its start value
    // and remains active.
    f.rt.clock().setTimeScale(0);
    f.advance(1, 0.25);
    EXPECT_TRUE(f.tools->isDoing);
    EXPECT_EQ(f.text->text(), "0");
    f.rt.clock().setTimeScale(1);
    f.advance(1, 0.25);
    EXPECT_EQ(f.text->text(), "100");
}

TEST(TextTools, LargeValuesEndOnTheirFinalValue) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // A float product would end a count to 16777217 on 16777216.
    EXPECT_EQ(TextTools::countedValue(1, 16777217, 0), 16777217);
    EXPECT_EQ(TextTools::countedValue(1, kMax, 0), kMax);
    // Half of 2147483647 is 1073741823.5, cut to 1073741823 before the start of 1 is added. The
    // next line lands exactly on the lowest int32_t.
    EXPECT_EQ(TextTools::countedValue(0.5f, kMax, 1), 1073741824);
    EXPECT_EQ(TextTools::countedValue(1, -kMax, -1), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace firepost
