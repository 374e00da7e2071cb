/*
 * Checks which widget the pointer hits and which handlers then hear of it. Back, Front and Child
 * overlap at one point; the UiHitTest cases ask fp::EventSystem what lies under a point, often
 * after one change to the scene. The UiRouting cases add PointerLog components and compare the
 * lines written to a CallLog, in order. Presses go straight to processPress and processRelease, or
 * are queued on fp::Input and take effect when a frame runs. The current event system and input
 * are fetched after the test's world has been built.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/input.h"
#include "platform/ui_test_support.h"
#include "support/recorder.h"

using fp::Vec2;
using fptest::CallLog;
using fptest::UiWorld;

namespace {

// Records the pointer events its object receives.
class PointerLog : public fp::Component, public fp::PointerHandler {
public:
    static constexpr std::string_view kTypeName = "PointerLog";
    // Left null, the component records nothing. The log belongs to the test.
    CallLog* log = nullptr;
    std::string label;
    std::function<void()> onDown;

    void onPointerDown(const fp::PointerEventData&) override {
        // Logged before onDown runs, so the line is there even when onDown destroys this object.
        note("down");
        if (onDown) onDown();
    }
    void onPointerUp(const fp::PointerEventData&) override { note("up"); }
    void onPointerClick(const fp::PointerEventData&) override { note("click"); }

private:
    void note(const char* what) {
        if (log) log->add(label + "." + what);
    }
};

// An image the pointer passes through, as a click-through widget of the game does.
class ClickThroughImage : public fp::Image {
public:
    static constexpr std::string_view kTypeName = "ClickThroughImage";
    // False for every point, so the hit test goes on to whatever lies below.
    bool isRaycastLocationValid(Vec2) const override { return false; }
};

// Two overlapping images and a child on the later one:
//   Back       300 x 300 at the centre
//   Front      200 x 200, 50 to the right (a later sibling, so drawn over Back)
//     Child     50 x 50 at Front's centre
struct Overlap : UiWorld {
    // Offsets are from the centre of the canvas. Along x, Back covers -150 to 150, Front -50 to
    // 150 and Child 25 to 75; the points used in the tests follow from these edges.
    fp::GameObject* back = image("Back", canvas, {0, 0}, {300, 300});
    fp::GameObject* front = image("Front", canvas, {50, 0}, {200, 200});
    fp::GameObject* child = image("Child", front, {0, 0}, {50, 50});
    // Inside all three.
    static Vec2 point() { return centre({50, 0}); }

    // Gives an empty string where nothing is hit, so a miss can stand in a table like any other
    // expected name.
    std::string topName(Vec2 p) {
        fp::GameObject* top = fp::EventSystem::current().topmostAt(p);
        return top ? top->name() : "";
    }
    fp::GameObject* overlay(int sortingOrder) {
        fp::GameObject* c = makeCanvas("Overlay", sortingOrder);
        // As large as the canvas, so it covers whichever point a case uses.
        image("Cover", c, {0, 0}, {750, 1334});
        return c;
    }
};

struct HitCase {
    const char* name;
    std::function<void(Overlap&)> change;
    std::string expectTop;
    Vec2 point = Overlap::point();
};

TEST(UiHitTest, TopmostWidgetUnderThePoint) {
    const HitCase cases[] = {
        {"child over its parent, later sibling over earlier", [](Overlap&) {}, "Child"},
        {"hit test off passes through",
         [](Overlap& s) { s.child->getComponent<fp::Image>()->setRaycastTarget(false); }, "Front"},
        {"inactive object is skipped", [](Overlap& s) { s.child->setActive(false); }, "Front"},
        {"disabled image is skipped", [](Overlap& s) { s.child->getComponent<fp::Image>()->setEnabled(false); },
         "Front"},
        {"inactive parent takes its children along", [](Overlap& s) { s.front->setActive(false); }, "Back"},
        {"earlier sibling is drawn below", [](Overlap& s) { s.front->transform().setAsFirstSibling(); }, "Back"},
        {"group that does not block lets the pointer through",
         [](Overlap& s) { s.front->addComponent<fp::CanvasGroup>()->setBlocksRaycasts(false); }, "Back"},
        {"group ignoring its parents blocks again",
         [](Overlap& s) {
             // Front's group lets the pointer through Child as well. Ignoring parent groups cuts
             // Child off from that setting, so Child blocks again.
             s.front->addComponent<fp::CanvasGroup>()->setBlocksRaycasts(false);
             s.child->addComponent<fp::CanvasGroup>()->setIgnoreParentGroups(true);
         },
         "Child"},
        {"disabled group has no effect",
         [](Overlap& s) {
             auto* g = s.front->addComponent<fp::CanvasGroup>();
             g->setBlocksRaycasts(false);
             g->setEnabled(false);
         },
         "Child"},
        {"click-through image",
         [](Overlap& s) {
             auto* o = s.image("Glass", s.canvas, {50, 0}, {100, 100});
             // Glass lies over Child, and its plain image would take the hit. With that one turned
             // off, the click-through image is the only one left on the object.
             o->getComponent<fp::Image>()->setEnabled(false);
             o->addComponent<ClickThroughImage>();
         },
         "Child"},
        {"a text is hit like an image",
         [](Overlap& s) { s.rect("Label", s.canvas, {50, 0}, {80, 30})->addComponent<fp::Text>(); }, "Label"},
        {"higher canvas order is on top", [](Overlap& s) { s.overlay(1); }, "Cover"},
        {"lower canvas order is below", [](Overlap& s) { s.overlay(-1); }, "Child"},
        {"equal order: the later canvas is on top", [](Overlap& s) { s.overlay(0); }, "Cover"},
        {"equal order: an earlier canvas is below",
         [](Overlap& s) { s.overlay(0)->transform().setAsFirstSibling(); }, "Child"},
        {"disabled canvas takes no hits", [](Overlap& s) { s.canvas->getComponent<fp::Canvas>()->setEnabled(false); },
         ""},
        {"outside every widget", [](Overlap&) {}, "", UiWorld::centre({-200, 0})},
        {"left part of Back only Back covers", [](Overlap&) {}, "Back", UiWorld::centre({-100, 0})},
        // Rectangles hold their min edges and not their max edges.
        {"on Child's left edge", [](Overlap&) {}, "Child", UiWorld::centre({25, 0})},
        {"on Child's right edge", [](Overlap&) {}, "Front", UiWorld::centre({75, 0})},
    };
    for (const HitCase& c : cases) {
        // Built anew for each case, since the changes are not undone.
        Overlap s;
        c.change(s);
        EXPECT_EQ(s.topName(c.point), c.expectTop) << c.name;
    }
}

TEST(UiHitTest, RaycastAllListsEveryWidgetTopmostFirst) {
    Overlap s;
    s.overlay(2);
    // Cover comes first because its canvas has the higher order, 2. Within the other canvas the
    // list runs from the widget drawn last to the one drawn first.
    auto hits = fp::EventSystem::current().raycastAll(Overlap::point());
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Cover", "Child", "Front", "Back"}));
    EXPECT_EQ(hits[0].sortingOrder, 2);
    EXPECT_EQ(hits[1].graphic, s.child->getComponent<fp::Image>());
}

TEST(UiHitTest, GameTestForTaggedWidgetsUnderThePointer) {
    // The battle keeps touches on tagged widgets off the battlefield: any hit with the tag counts.
    Overlap s;
    s.back->setTag("UI");
    auto anyTagged = [](Vec2 p) {
        // Goes through the whole list, because the topmost hit at the overlap is Child, which has
        // no tag.
        for (const auto& h : fp::EventSystem::current().raycastAll(p))
            if (h.gameObject->compareTag("UI")) return true;
        return false;
    };
    EXPECT_TRUE(anyTagged(Overlap::point()));  // under Child and Front, but Back is there too
    EXPECT_FALSE(anyTagged(UiWorld::centre({300, 0})));
}

TEST(UiHitTest, PointerOverWidgetReadsThePointerPosition) {
    Overlap s;
    auto& input = fp::Input::current();
    // A queued move takes effect when a frame runs, so each question is asked after runFrame.
    input.queueMove(UiWorld::centre({-300, 0}));
    s.rt.runFrame();
    EXPECT_FALSE(fp::EventSystem::current().isPointerOverWidget());
    input.queueMove(Overlap::point());
    s.rt.runFrame();
    EXPECT_TRUE(fp::EventSystem::current().isPointerOverWidget());
}

// Handlers on Front and on Back; Child has none, so presses on it go to Front.
struct Routing : Overlap {
    CallLog log;
    Routing() {
        addLog(front, "Front");
        addLog(back, "Back");
    }
    PointerLog* addLog(fp::GameObject* o, const char* label) {
        auto* l = o->addComponent<PointerLog>();
        l->log = &log;
        l->label = label;
        return l;
    }
};

struct RouteCase {
    const char* name;
    Vec2 press, release;
    std::vector<std::string> expect;
    // Runs between the press and the release; left empty where nothing changes in between.
    std::function<void(Routing&)> between = {};
};

// The press picks the handler, and the release goes to that same one wherever the pointer is by
// then. A click follows only if the release also lies over it. Cover has no handler, yet lying on
// top is enough for it to prevent the click.
TEST(UiRouting, PressReleaseAndClickGoToTheHandlerUnderThePress) {
    // Front begins at x -50 and Back at -150, so -100 hits Back alone and -300 hits nothing.
    const Vec2 onFront = Overlap::point(), onBack = UiWorld::centre({-100, 0}), nowhere = UiWorld::centre({-300, 0});
    const RouteCase cases[] = {
        {"press and release on one widget click it", onFront, onFront, {"Front.down", "Front.up", "Front.click"}},
        {"release elsewhere: up but no click", onFront, onBack, {"Front.down", "Front.up"}},
        {"press elsewhere, release here: nothing for here", onBack, onFront, {"Back.down", "Back.up"}},
        {"press on nothing", nowhere, onFront, {}},
        {"handler disabled before release gets nothing more", onFront, onFront, {"Front.down"},
         [](Routing& r) { r.front->getComponent<PointerLog>()->setEnabled(false); }},
        {"widget covered before release: up, no click", onFront, onFront, {"Front.down", "Front.up"},
         [](Routing& r) { r.image("Cover", r.canvas, {0, 0}, {750, 1334}); }},
    };
    for (const RouteCase& c : cases) {
        Routing r;
        auto& events = fp::EventSystem::current();
        events.processPress(c.press);
        // Calling an empty std::function throws, hence the check.
        if (c.between) c.between(r);
        events.processRelease(c.release);
        EXPECT_EQ(r.log.lines, c.expect) << c.name;
    }
}

TEST(UiRouting, PressOnAChildWithoutHandlerGoesToTheNearestParentWithOne) {
    Routing r;
    auto& events = fp::EventSystem::current();
    events.processPress(Overlap::point());
    // Both objects are kept: the one whose handler took the press and, as rawPointerPress, the
    // widget that was actually hit.
    EXPECT_EQ(events.pressedObject(), r.front);
    EXPECT_EQ(events.lastPointerEvent().rawPointerPress.get(), r.child);
    EXPECT_EQ(r.log.lines, (std::vector<std::string>{"Front.down"}));
}

TEST(UiRouting, EveryHandlerOnTheObjectHearsItAndMayDestroyAnother) {
    Routing r;
    r.addLog(r.front, "Front2");
    // The first handler destroys its object during the press: the second still hears the press this frame
    // (destruction waits for the end of the frame).
    r.front->getComponent<PointerLog>()->onDown = [&] { r.rt.world().destroy(r.front); };
    auto& events = fp::EventSystem::current();
    events.processPress(Overlap::point());
    EXPECT_EQ(r.log.lines, (std::vector<std::string>{"Front.down", "Front2.down"}));
    r.rt.runFrame();
    r.log.clear();
    // With Front gone, Back lies under this point. It did not take the press, so it must hear
    // neither the release nor a click.
    events.processRelease(Overlap::point());
    EXPECT_TRUE(r.log.lines.empty());
}

TEST(UiRouting, PointerFramesFromInputReachWidgets) {
    Routing r;
    auto& input = fp::Input::current();
    // Press and release are queued before a single frame, as in a quick tap. They are still handed
    // out one per frame: the first frame brings the press, the second the release and the click.
    input.queueDown(Overlap::point());
    input.queueUp();
    r.rt.runFrame();
    EXPECT_EQ(r.log.lines, (std::vector<std::string>{"Front.down"}));
    r.rt.runFrame();
    EXPECT_EQ(r.log.lines, (std::vector<std::string>{"Front.down", "Front.up", "Front.click"}));
}

}  // namespace
