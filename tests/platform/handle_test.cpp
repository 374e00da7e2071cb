/*
 * Checks what a Ref does once its object is destroyed, when it was never set, and when it belongs
 * to a runtime other than the current one. CatchChecks installs a throwing hook, so a failed check
 * surfaces as a CheckFired that the test can catch.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/base/check.h"
#include "platform/core/handle.h"
#include "platform/core/runtime.h"

namespace {

struct CheckFired {
    std::string message;
};

// The text is copied into the exception because a view need not outlive the call.
[[noreturn]] void throwCheck(std::string_view message) { throw CheckFired{std::string(message)}; }

/// Turns broken invariants into exceptions for the length of a test.
struct CatchChecks {
    fp::CheckFailureHook previous = fp::setCheckFailureHook(&throwCheck);
    ~CatchChecks() { fp::setCheckFailureHook(previous); }
};

TEST(Ref, DereferencingOneThatReadsNullGoesToTheCheckHook) {
    CatchChecks checks;
    fp::Runtime rt;
    fp::GameObject* o = rt.world().createObject("o");
    fp::Ref<fp::GameObject> gone(o);
    rt.world().destroy(o);
    // Destruction is carried out during a frame, so one has to run before the handle is expected
    // to read null.
    rt.runFrame();
    fp::Ref<fp::GameObject> never;
    for (fp::Ref<fp::GameObject>* ref : {&gone, &never}) {
        EXPECT_THROW((void)**ref, CheckFired);
        EXPECT_THROW((void)(*ref)->name(), CheckFired);
        EXPECT_EQ(ref->get(), nullptr);  // asking is still fine
    }
}

TEST(Ref, NoCurrentRuntimeGoesToTheCheckHook) {
    CatchChecks checks;
    try {
        fp::Runtime::current();
        ADD_FAILURE() << "no check fired";
    } catch (const CheckFired& fired) {
        EXPECT_EQ(fired.message, "no runtime is current");
    }
}

TEST(Ref, AHandleOfAnotherWorldNeverNamesAnObjectOfTheCurrentOne) {
    fp::Ref<fp::GameObject> fromEnded;
    {
        fp::Runtime ended;
        fromEnded = fp::Ref<fp::GameObject>(ended.world().createObject("old"));
    }
    fp::Runtime outer;
    fp::GameObject* here = outer.world().createObject("here");
    // Equal indices are a precondition: with different slots, the null check below would prove
    // nothing about telling worlds apart.
    ASSERT_EQ(here->handle().index, fromEnded.handle().index);  // the same slot of a fresh table...
    EXPECT_FALSE(fromEnded);                                    // ...does not make it the same object
    fp::Ref<fp::GameObject> outerRef(here);
    {
        // While inner is current, outerRef reads null although its object still lives; once inner
        // ends, the same handle resolves again.
        fp::Runtime inner;  // current while it lives
        fp::GameObject* there = inner.world().createObject("there");
        ASSERT_EQ(there->handle().index, outerRef.handle().index);
        EXPECT_FALSE(outerRef);
        EXPECT_EQ(fp::Ref<fp::GameObject>(there)->name(), "there");
    }
    ASSERT_TRUE(outerRef);
    EXPECT_EQ(outerRef->name(), "here");
}

}  // namespace
