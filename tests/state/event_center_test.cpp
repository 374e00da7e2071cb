#include "state/event_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"

namespace firepost {
namespace {

// Where the calls are written: a free function has no object to carry it, so it finds it through the test's
// runtime rather than through a global.
struct CallSink {
    std::vector<std::string>* calls = nullptr;
};

void note(std::string line) { fp::Runtime::current().process<CallSink>().calls->push_back(std::move(line)); }

void freeHandler(fp::GameObject*, int32_t p1, int32_t p2) {
    note("free " + std::to_string(p1) + "," + std::to_string(p2));
}

struct Item : fp::Component {
    static constexpr std::string_view kTypeName = "EventTestItem";
    std::string name;
    void refresh(fp::GameObject* obj, int32_t p1, int32_t) {
        note(name + ".refresh " + std::to_string(p1) + (obj ? " obj" : ""));
    }
    void other(fp::GameObject*, int32_t, int32_t) { note(name + ".other"); }
};

class EventCenterTest : public ::testing::Test {
protected:
    EventCenterTest() { runtime.process<CallSink>().calls = &calls; }

    static Item& makeItem(fp::Runtime& rt, const char* name) {
        auto* item = rt.world().createObject(name)->addComponent<Item>();
        item->name = name;
        return *item;
    }

    std::vector<std::string> calls;  // before the runtime, which may still deliver while it ends
    fp::Runtime runtime;
    EventCenter& bus = EventCenter::GetInstance();
    Item& a = makeItem(runtime, "a");
    Item& b = makeItem(runtime, "b");
};

TEST_F(EventCenterTest, HandlersRunInRegistrationOrderWithTheArguments) {
    bus.Regist("ArmoryItemRefresh", processEvent::bind<&Item::refresh>(&a));
    bus.Regist("ArmoryItemRefresh", freeHandler);
    bus.Regist("ArmoryItemRefresh", processEvent::bind<&Item::refresh>(&b));
    bus.Regist("Other", processEvent::bind<&Item::other>(&a));
    fp::GameObject* obj = &a.gameObject();
    bus.Trigger("ArmoryItemRefresh", obj, 3, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.refresh 3 obj", "free 3,4", "b.refresh 3 obj"}));
}

TEST_F(EventCenterTest, RemovalMatchesTargetAndOperation) {
    struct Case {
        const char* what;
        std::vector<processEvent> added;
        std::vector<processEvent> removed;
        std::vector<std::string> calledAfter;
    };
    const processEvent aRefresh = processEvent::bind<&Item::refresh>(&a);
    const processEvent bRefresh = processEvent::bind<&Item::refresh>(&b);
    const processEvent aOther = processEvent::bind<&Item::other>(&a);
    const std::vector<Case> cases = {
        {"twice added is called twice", {aRefresh, aRefresh}, {}, {"a.refresh 0", "a.refresh 0"}},
        {"removing once leaves one", {aRefresh, aRefresh}, {aRefresh}, {"a.refresh 0"}},
        {"same operation, other target stays", {aRefresh, bRefresh}, {aRefresh}, {"b.refresh 0"}},
        {"same target, other operation stays", {aRefresh, aOther}, {aRefresh}, {"a.other"}},
        {"the last occurrence goes", {aRefresh, bRefresh, aRefresh}, {aRefresh}, {"a.refresh 0", "b.refresh 0"}},
        {"free function", {freeHandler, aOther}, {processEvent(freeHandler)}, {"a.other"}},
        {"removing what was never added", {aRefresh}, {bRefresh, aOther, freeHandler}, {"a.refresh 0"}},
        {"all removed is silent", {aRefresh, bRefresh}, {bRefresh, aRefresh}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.eventMap.clear();
        calls.clear();
        for (const auto& h : c.added) bus.Regist("E", h);
        for (const auto& h : c.removed) bus.UnRegist("E", h);
        bus.Trigger("E", nullptr, 0, 0);
        EXPECT_EQ(calls, c.calledAfter);
    }
}

TEST_F(EventCenterTest, AbsentNamesAreIgnored) {
    bus.UnRegist("nobody", freeHandler);
    bus.Trigger("nobody", nullptr, 1, 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus.handlerCount("nobody"), 0u);
}

struct SelfRemover : fp::Component {
    static constexpr std::string_view kTypeName = "EventTestSelfRemover";
    EventCenter* bus = nullptr;
    std::vector<std::string>* calls = nullptr;
    Item* late = nullptr;
    void onEvent(fp::GameObject*, int32_t, int32_t) {
        calls->push_back("remover");
        bus->UnRegist("E", processEvent::bind<&SelfRemover::onEvent>(this));
        bus->Regist("E", processEvent::bind<&Item::refresh>(late));
    }
};

TEST_F(EventCenterTest, ChangesDuringATriggerTakeEffectNextTime) {
    auto& remover = *runtime.world().createObject("remover")->addComponent<SelfRemover>();
    remover.bus = &bus;
    remover.calls = &calls;
    remover.late = &b;
    bus.Regist("E", processEvent::bind<&SelfRemover::onEvent>(&remover));
    bus.Regist("E", processEvent::bind<&Item::refresh>(&a));
    bus.Trigger("E", nullptr, 1, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "a.refresh 1"}));
    calls.clear();
    bus.Trigger("E", nullptr, 2, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.refresh 2", "b.refresh 2"}));
}

TEST_F(EventCenterTest, AHandlerWhoseTargetWasDestroyedIsDroppedUncalled) {
    bus.Regist("E", processEvent::bind<&Item::refresh>(&a));
    bus.Regist("E", processEvent::bind<&Item::refresh>(&b));
    runtime.world().destroy(&a.gameObject());
    runtime.runFrame();
    bus.Trigger("E", nullptr, 5, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.refresh 5"}));
    EXPECT_EQ(bus.handlerCount("E"), 1u);
}

TEST_F(EventCenterTest, EachRuntimeHasItsOwnBus) {
    bus.Regist("E", freeHandler);
    {
        fp::Runtime other;
        EXPECT_NE(&EventCenter::GetInstance(), &bus);
        EXPECT_EQ(EventCenter::GetInstance().handlerCount("E"), 0u);
    }
    EXPECT_EQ(&EventCenter::GetInstance(), &bus);
    EXPECT_EQ(bus.handlerCount("E"), 1u);
}

}  // namespace
}  // namespace firepost
