/*
 * Sends presses and releases through the event system at chosen canvas points and compares what
 * the relay passes on with an expected list of strings. RelayWorld holds one button with a
 * ClickListern and the call log: noting makes callbacks that append to the log, bindAll puts three
 * of them on the relay, and tap supplies the pointer events. Callbacks run inside the event calls,
 * so most tests need no frame in between. The ImageExtends tests use the same button as a probe to
 * show whether a picture drawn over it lets touches through.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui_test_support.h"
#include "platform/core/world.h"
#include "ui_common/click_listern.h"
#include "ui_common/image_extends.h"

namespace firepost {
namespace {

using fptest::UiWorld;

// A button-sized widget with a relay, on the test canvas's centre.
struct RelayWorld : UiWorld {
    fp::GameObject* button = nullptr;
    ClickListern* relay = nullptr;
    std::vector<std::string> calls;

    // The button reaches 100 units to each side of the centre, so the offset of 300 used below for
    // "off the widget" is well clear of it.
    RelayWorld() {
        button = image("Button", canvas, {0, 0}, {200, 100});
        relay = button->addComponent<ClickListern>();
    }
    // A callback that notes its slot, the transform it got and the parameter (an int, or "none").
    ClickCallBack noting(std::string slot) {
        // The lambda keeps its own copy of the slot but only a pointer to this world, so it must
        // not run after the world is gone.
        return [this, slot](fp::Transform& t, const std::any& parm) {
            // The pointer form of any_cast gives null instead of throwing when the parameter is
            // empty or not an int. A press bound with 7 is noted as "press:Button:7", one bound
            // with an empty any as "press:Button:none".
            const int* value = std::any_cast<int>(&parm);
            calls.push_back(slot + ":" + t.gameObject().name() + ":" + (value ? std::to_string(*value) : "none"));
        };
    }
    void bindAll(std::any param) {
        // The slots are given in the order click, press, release, while a tap fires them as press,
        // release, click.
        ClickListern::AddCallBack(&button->transform(), noting("click"), noting("press"), noting("release"),
                                  std::move(param));
    }
    // Works on the current event system rather than on a member, so a world must be alive. Giving
    // two different points presses in one place and lets go in another.
    static void tap(fp::Vec2 down, fp::Vec2 up) {
        fp::EventSystem::current().processPress(down);
        fp::EventSystem::current().processRelease(up);
    }
};

TEST(ClickListern, RelaysEachPointerEventToItsSlot) {
    struct Case {
        std::string what;
        fp::Vec2 down, up;
        std::vector<std::string> calls;
    };
    // A click needs both ends on the widget. The release goes to the widget that took the press,
    // wherever the pointer is let go, so a release on the button without a press there reports
    // nothing.
    const std::vector<Case> cases = {
        {"tap", UiWorld::centre(), UiWorld::centre(), {"press:Button:7", "release:Button:7", "click:Button:7"}},
        {"released off the widget", UiWorld::centre(), UiWorld::centre({300, 0}), {"press:Button:7", "release:Button:7"}},
        {"pressed off the widget", UiWorld::centre({300, 0}), UiWorld::centre(), {}},
    };
    for (const auto& c : cases) {
        RelayWorld w;
        w.bindAll(7);
        RelayWorld::tap(c.down, c.up);
        EXPECT_EQ(w.calls, c.calls) << c.what;
    }
}

TEST(ClickListern, APressOnAChildWidgetReportsTheRelaysOwnTransform) {
    RelayWorld w;
    // The icon covers the button's centre and has no relay of its own, so the event has to reach
    // the one on its parent. The log must then name Button, not Icon.
    w.image("Icon", w.button, {0, 0}, {50, 50});
    w.bindAll(std::any{});
    RelayWorld::tap(UiWorld::centre(), UiWorld::centre());
    EXPECT_EQ(w.calls, (std::vector<std::string>{"press:Button:none", "release:Button:none", "click:Button:none"}));
}

TEST(ClickListern, ZoomShrinksWhilePressedWithOrWithoutCallbacks) {
    struct Case {
        bool isZoom;
        bool bound;
        fp::Vec3 pressed;
    };
    const std::vector<Case> cases = {
        {true, true, {0.9f, 0.9f, 0.9f}},
        {true, false, {0.9f, 0.9f, 0.9f}},
        {false, true, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        RelayWorld w;
        w.relay->isZoom = c.isZoom;
        if (c.bound) w.bindAll(1);
        // No frame runs between the press and the check, so the scale has to change while the
        // press itself is handled.
        fp::EventSystem::current().processPress(UiWorld::centre());
        EXPECT_EQ(w.button->transform().localScale(), c.pressed) << "zoom " << c.isZoom << " bound " << c.bound;
        // Released off the widget: it still grows back, and no click follows.
        fp::EventSystem::current().processRelease(UiWorld::centre({300, 0}));
        EXPECT_EQ(w.button->transform().localScale(), fp::Vec3(1, 1, 1)) << "zoom " << c.isZoom;
        // The two calls are the press and the release; a third would mean that a click got
        // through.
        EXPECT_EQ(w.calls.size(), c.bound ? 2u : 0u);
    }
}

TEST(ClickListern, SetCallBackReplacesEverySlotAndEmptyOnesAreSkipped) {
    RelayWorld w;
    w.bindAll(1);
    // Only the release slot stays bound; the parameter changes with the binding.
    w.relay->SetCallBack(nullptr, nullptr, w.noting("release"), 2);
    RelayWorld::tap(UiWorld::centre(), UiWorld::centre());
    // A single entry shows that the old click and press callbacks are gone, and its 2 that the old
    // parameter 1 went with them.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"release:Button:2"}));
}

TEST(ClickListern, AddCallBackWithoutARelayChangesNothing) {
    RelayWorld w;
    w.bindAll(1);
    fp::GameObject* plain = w.image("Plain", w.canvas, {0, 300}, {50, 50});
    ClickListern::AddCallBack(&plain->transform(), w.noting("other"), nullptr, nullptr, 9);
    ClickListern::AddCallBack(nullptr, w.noting("other"), nullptr, nullptr, 9);
    // One message for the transform without a relay and one for the null transform: both end in
    // the same logged error.
    EXPECT_EQ(w.errors, (std::vector<std::string>{std::string(ClickListern::kGetComponentFailed),
                                                  std::string(ClickListern::kGetComponentFailed)}));
    RelayWorld::tap(UiWorld::centre(), UiWorld::centre());
    EXPECT_EQ(w.calls.back(), "click:Button:1");
}

TEST(ClickListern, ACallbackMayRebindItsOwnRelay) {
    RelayWorld w;
    // The first click binds a new click handler in place of the one running, as a view that re-wires itself does.
    ClickListern::AddCallBack(
        &w.button->transform(),
        [&w](fp::Transform& t, const std::any& parm) {
            // This replaces the callback that is still running. The next line goes on to use its
            // capture and parm, so the relay has to keep both alive until the call returns;
            // "first:1" shows that parm still reads 1 after 2 was bound.
            ClickListern::AddCallBack(&t, w.noting("second"), nullptr, nullptr, 2);
            w.calls.push_back("first:" + std::to_string(std::any_cast<int>(parm)));
        },
        nullptr, nullptr, 1);
    RelayWorld::tap(UiWorld::centre(), UiWorld::centre());
    RelayWorld::tap(UiWorld::centre(), UiWorld::centre());
    EXPECT_EQ(w.calls, (std::vector<std::string>{"first:1", "second:Button:2"}));
}

// A view whose handler the relay calls through memberCallBack.
class ClickedView : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ClickedView";
    int clicks = 0;
    void onClick(fp::Transform&, const std::any&) { ++clicks; }
};

TEST(ClickListern, AMemberCallbackOutlivedByItsRelayDoesNothing) {
    RelayWorld w;
    // The view sits on an object of its own, so destroying it leaves the button and its relay in
    // place to be tapped again.
    fp::GameObject* viewObject = w.rt.world().createObject("View");
    auto* view = viewObject->addComponent<ClickedView>();
    w.relay->SetCallBack(ClickListern::memberCallBack<&ClickedView::onClick>(*view), nullptr, nullptr, {});
    RelayWorld::tap(UiWorld::centre(), UiWorld::centre());
    EXPECT_EQ(view->clicks, 1);
    w.rt.world().destroy(viewObject);
    // Destruction is completed by running a frame, so the second tap comes after it.
    w.rt.runFrame();
    RelayWorld::tap(UiWorld::centre(), UiWorld::centre());  // the view is gone: nothing to call, nothing breaks
    EXPECT_TRUE(w.errors.empty());
}

TEST(ImageExtends, TouchesPassThroughToTheWidgetBehind) {
    struct Case {
        std::string overlay;
        bool reachesRelay;
    };
    const std::vector<Case> cases = {{"ImageExtends", true}, {"Image", false}};
    for (const auto& c : cases) {
        RelayWorld w;
        w.bindAll(1);
        // A full-size picture drawn over the button (a later sibling is on top).
        fp::GameObject* overlay = w.rect("Overlay", w.canvas, {0, 0}, {400, 400});
        if (c.overlay == "ImageExtends")
            overlay->addComponent<ImageExtends>();
        else
            overlay->addComponent<fp::Image>();
        // The hit test is checked apart from the delivery: a plain Image is itself the topmost
        // target, while ImageExtends is skipped and the button behind it is found.
        EXPECT_EQ(fp::EventSystem::current().topmostAt(UiWorld::centre()), c.reachesRelay ? w.button : overlay)
            << c.overlay;
        RelayWorld::tap(UiWorld::centre(), UiWorld::centre());
        EXPECT_EQ(w.calls.size(), c.reachesRelay ? 3u : 0u) << c.overlay;
    }
}

TEST(ImageExtends, IsStillAnImageForCodeThatLooksOneUp) {
    UiWorld w;
    fp::GameObject* o = w.rect("Picture", w.canvas, {0, 0}, {10, 10});
    auto* image = o->addComponent<ImageExtends>();
    image->setFillAmount(0.25f);
    // The lookup by the base type must return this very component, so the fill amount set through
    // one pointer is read back through the other.
    ASSERT_EQ(o->getComponent<fp::Image>(), image);
    EXPECT_FLOAT_EQ(o->getComponent<fp::Image>()->fillAmount(), 0.25f);
    // Content sets it up with the image's own fields.
    for (std::string_view field : {"color", "raycastTarget", "sprite", "fillAmount"})
        EXPECT_NE(fp::componentType<ImageExtends>().fields.find(field), nullptr) << field;
}

}  // namespace
}  // namespace firepost
