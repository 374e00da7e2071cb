#include <gtest/gtest.h>

#include "platform/core/runtime.h"

namespace {

struct Early : fp::RuntimeSystem {
    static constexpr int kSystemOrder = 100;
    int begins = 0, ends = 0;
    void beginFrame(double) override { ++begins; }
    void endFrame() override { ++ends; }
};

// Creates a system that sorts before it, from inside its own hooks (as a canvas waking in a scene load
// creates the input and event systems).
struct Late : fp::RuntimeSystem {
    static constexpr int kSystemOrder = 900;
    int begins = 0, ends = 0;
    bool createInEnd = false;
    void beginFrame(double) override {
        ++begins;
        if (!createInEnd) fp::Runtime::current().system<Early>();
    }
    void endFrame() override {
        ++ends;
        if (createInEnd) fp::Runtime::current().system<Early>();
    }
};

TEST(RuntimeSystems, ASystemCreatedBeforeTheCallerDoesNotMakeTheCallerRunTwice) {
    for (bool inEnd : {false, true}) {
        fp::Runtime rt;
        Late& late = rt.system<Late>();
        late.createInEnd = inEnd;
        rt.runFrame();
        EXPECT_EQ(late.begins, 1) << inEnd;
        EXPECT_EQ(late.ends, 1) << inEnd;
        rt.runFrame();
        EXPECT_EQ(late.begins, 2) << inEnd;
        // The new system joins from the next phase on.
        EXPECT_EQ(rt.system<Early>().begins, 1) << inEnd;
    }
}

}  // namespace
