/*
 * Checks where widgets end up on screen and how positions from content reach them. UiWorld gives
 * each test a canvas of 750 x 1334 units on a screen of that many pixels, so the two agree until a
 * test resizes the screen. screenRect gives pixels from the bottom-left corner, while a local
 * position is the pivot's offset from the parent's pivot. The last two tests follow the order of
 * content loading: create an object under construction, load its fields, then finish construction,
 * which wakes active widgets and puts loaded positions in force.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/screen.h"
#include "platform/ui_test_support.h"

using fp::Vec2;
using fptest::UiWorld;

namespace {

void expectRect(const fp::UiRect& r, Vec2 min, Vec2 size, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
    EXPECT_NEAR(r.size.x, size.x, 1e-3) << what;
    EXPECT_NEAR(r.size.y, size.y, 1e-3) << what;
}

// The size is the anchor span times the parent's size, plus sizeDelta. The pivot lies at the
// anchored offset from the point at the pivot's fraction of that span. With an inset of (-20, -40)
// the size is 400 - 20 = 380 by 200 - 40 = 160, and the minimum is 375 - 190 = 185 and 667 - 80 =
// 587. A negative size becomes 0, as for 400 - 500.
struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vec2 expectMin, expectSize;
};

// The parent is 400 x 200, centred on the 750 x 1334 canvas: it spans (175, 567) to (575, 767) on screen.
const RectCase kRectCases[] = {
    {"centred fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {325, 642}, {100, 50}},
    {"offset from the centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {30, -20}, {355, 622}, {100, 50}},
    {"pivot at the bottom-left", {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {0, 0}, {375, 667}, {100, 50}},
    {"pinned to the top-right corner", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-10, -10}, {515, 707}, {50, 50}},
    {"stretched over the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {175, 567}, {400, 200}},
    {"stretched with an inset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {185, 587}, {380, 160}},
    {"stretched across only", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 30}, {0, 0}, {175, 652}, {400, 30}},
    {"stretched, placed from the min corner", {0, 0}, {1, 1}, {0, 0}, {-20, -10}, {10, 5}, {185, 572}, {380, 190}},
    {"inset larger than the parent is empty", {0, 0}, {1, 1}, {.5f, .5f}, {-500, 0}, {0, 0}, {375, 567}, {0, 200}},
};

TEST(UiLayout, WidgetRectanglesFollowAnchorsPivotAndSize) {
    for (const RectCase& c : kRectCases) {
        UiWorld w;
        auto* parent = w.rect("Panel", w.canvas, {0, 0}, {400, 200});
        auto* child = w.rt.world().createObject("Child", &parent->transform());
        auto* r = child->addComponent<fp::RectTransform>();
        r->setAnchorMin(c.anchorMin);
        r->setAnchorMax(c.anchorMax);
        r->setPivot(c.pivot);
        r->setSizeDelta(c.sizeDelta);
        // Set last, once the anchors and the pivot it is measured from are in place.
        r->setAnchoredPosition(c.anchored);
        expectRect(r->screenRect(), c.expectMin, c.expectSize, c.name);
        EXPECT_NEAR(r->anchoredPosition().x, c.anchored.x, 1e-4) << c.name;
        EXPECT_NEAR(r->anchoredPosition().y, c.anchored.y, 1e-4) << c.name;
    }
}

TEST(UiLayout, LocalPositionIsThePivotOffsetFromTheParentPivot) {
    UiWorld w;
    auto* bar = w.rect("Bar", w.canvas, {0, 0}, {100, 20});
    // Game code places floating bars through the transform, in canvas units from the canvas centre.
    bar->transform().setLocalPosition(fp::Vec3(-200, 300, 0));
    // The pivot lands at 375 - 200 = 175 and 667 + 300 = 967; taking off half the size, 50 and 10,
    // gives the minimum.
    expectRect(bar->getComponent<fp::RectTransform>()->screenRect(), {125, 957}, {100, 20}, "bar");
}

TEST(UiLayout, ScaleShrinksAroundThePivotAndReachesChildren) {
    UiWorld w;
    auto* button = w.rect("Button", w.canvas, {0, 0}, {200, 100});
    auto* label = w.rect("Label", button, {50, 0}, {40, 40});
    // The pivot stays at (375, 667) while the button shrinks to 180 x 90, so its minimum moves to
    // 375 - 90 = 285 and 667 - 45 = 622.
    button->transform().setLocalScale(fp::Vec3(0.9f, 0.9f, 1));
    expectRect(button->getComponent<fp::RectTransform>()->screenRect(), {285, 622}, {180, 90}, "button");
    // The label's offset and size shrink with its parent.
    expectRect(label->getComponent<fp::RectTransform>()->screenRect(), {375 + 45 - 18, 667 - 18}, {36, 36}, "label");
}

TEST(UiLayout, ObjectsWithoutARectangleStretchOverTheirParent) {
    UiWorld w;
    // Group has no RectTransform and counts as covering its whole parent, so Inner's anchors span
    // the canvas.
    auto* group = w.rt.world().createObject("Group", &w.canvas->transform());
    auto* inner = w.rt.world().createObject("Inner", &group->transform());
    auto* r = inner->addComponent<fp::RectTransform>();
    r->setAnchorMin({0, 0});
    r->setAnchorMax({1, 1});
    r->setSizeDelta({0, 0});
    expectRect(r->screenRect(), {0, 0}, {750, 1334}, "stretched under a plain object");
}

TEST(UiLayout, OutsideACanvasTheScreenRectangleIsEmpty) {
    UiWorld w;
    // Without a parent there is no canvas above it, and so no scale or origin that would place it
    // on the screen.
    auto* loose = w.rect("Loose", nullptr, {0, 0}, {100, 100});
    auto* r = loose->getComponent<fp::RectTransform>();
    expectRect(r->screenRect(), {0, 0}, {0, 0}, "loose");
    EXPECT_FALSE(r->screenPointToLocalPoint({10, 10}).has_value());
    // Its own size is still known (templates are measured before they are placed).
    EXPECT_EQ(r->rect().size, Vec2(100, 100));
}

struct ScaleCase {
    int width, height;
    // 0 takes the scale from the width, 1 from the height, and values between blend the two. For
    // 1080 x 1920 at 0 the scale is 1080 / 750 = 1.44, which leaves the canvas 1920 / 1.44 =
    // 1333.3 units high.
    float match;
    float expectScale;
    Vec2 expectSize;
};

TEST(UiLayout, CanvasScalesTheReferenceFrameToTheScreen) {
    const ScaleCase cases[] = {
        {750, 1334, 0, 1, {750, 1334}},
        {1500, 2668, 0, 2, {750, 1334}},
        {1080, 1920, 0, 1.44f, {750, 1920 / 1.44f}},
        {750, 667, 1, 0.5f, {1500, 1334}},
        // Halfway blends in log space: the geometric mean of 2 and 0.5.
        {1500, 667, 0.5f, 1, {1500, 667}},
    };
    for (const ScaleCase& c : cases) {
        UiWorld w;
        ASSERT_TRUE(fp::Screen::current().setSize(c.width, c.height));
        auto* canvas = w.canvas->getComponent<fp::Canvas>();
        canvas->setMatchWidthOrHeight(c.match);
        std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.expectScale, 1e-4) << what;
        EXPECT_NEAR(canvas->size().x, c.expectSize.x, 1e-2) << what;
        EXPECT_NEAR(canvas->size().y, c.expectSize.y, 1e-2) << what;
        // The canvas covers the screen whatever its scale.
        expectRect(w.canvas->getComponent<fp::RectTransform>()->screenRect(), {0, 0},
                   {float(c.width), float(c.height)}, what);
        // This size is in canvas units, whereas screenRect is in pixels.
        EXPECT_EQ(w.canvas->getComponent<fp::RectTransform>()->sizeDelta(), canvas->size()) << what;
    }
}

// The anchored offsets hold and the local positions give way. Corner's pivot goes from 667 - 10 =
// 657 above the canvas centre to 500 - 10 = 490, which puts its minimum at 1000 - 10 - 50 = 940.
// Middle stays 20 above the centre, so its minimum is 500 + 20 - 50 = 470.
TEST(UiLayout, ResizingTheScreenKeepsWidgetsAtTheirAnchors) {
    UiWorld w;
    auto* corner = w.rect("Corner", w.canvas, {0, 0}, {50, 50});
    auto* cr = corner->getComponent<fp::RectTransform>();
    cr->setAnchorMin({1, 1});
    cr->setAnchorMax({1, 1});
    cr->setPivot({1, 1});
    cr->setAnchoredPosition({-10, -10});
    auto* middle = w.rect("Middle", w.canvas, {0, 20}, {100, 100});

    ASSERT_TRUE(fp::Screen::current().setSize(750, 1000));
    expectRect(cr->screenRect(), {690, 940}, {50, 50}, "corner after resize");
    EXPECT_NEAR(cr->anchoredPosition().y, -10, 1e-4);
    expectRect(middle->getComponent<fp::RectTransform>()->screenRect(), {325, 470}, {100, 100}, "middle");
}

TEST(UiLayout, RefusesAScreenWithoutPixels) {
    UiWorld w;
    // A refused size leaves the old one in force and reports a single error.
    EXPECT_FALSE(fp::Screen::current().setSize(0, 100));
    EXPECT_EQ(fp::Screen::current().width(), 750);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("screen:"), std::string::npos);
}

TEST(UiLayout, ScreenPointsMapIntoAWidgetsOwnSpace) {
    UiWorld w;
    auto* panel = w.rect("Panel", w.canvas, {100, 50}, {200, 100});
    auto* r = panel->getComponent<fp::RectTransform>();
    auto local = r->screenPointToLocalPoint(UiWorld::centre({110, 40}));
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 10, 1e-4);
    EXPECT_NEAR(local->y, -10, 1e-4);
    // The point is still 10 units right of the pivot on the canvas, but at twice the size that is
    // only 5 in the widget's own space.
    panel->transform().setLocalScale(fp::Vec3(2, 2, 1));
    local = r->screenPointToLocalPoint(UiWorld::centre({110, 40}));
    EXPECT_NEAR(local->x, 5, 1e-4);
    // A scale of 0 flattens the widget along x, so there is no inverse to map a point back, and
    // the result is empty.
    panel->transform().setLocalScale(fp::Vec3(0, 1, 1));
    EXPECT_FALSE(r->screenPointToLocalPoint(UiWorld::centre()).has_value());
}

// Loads field values the way a content file would, without the content loader.
class JsonFields : public fp::FieldLoadContext {
public:
    std::vector<std::string> errors;
    // The fields loaded in these tests are plain numbers, so references and assets need no answer.
    void deferReference(const nlohmann::json&, fp::Handle*, const fp::RefTarget&, const std::string&) override {}
    const void* findAsset(std::string_view, std::string_view, const std::string&) override { return nullptr; }
    void error(const std::string& where, const std::string& message) override { errors.push_back(where + message); }
};

TEST(UiLayout, AContentPositionIsAppliedFromTheAnchorsWhenTheWidgetWakes) {
    UiWorld w;
    const fp::ComponentType& type = fp::componentType<fp::RectTransform>();
    // The object stays under construction until its fields are loaded, because the content
    // position is applied when finishConstruction wakes it. The local position set beforehand is a
    // marker: what remains of it shows what loading left alone.
    auto load = [&](const char* name, const char* json) {
        fp::GameObject* o = w.rt.world().createConstructing(name, &w.canvas->transform());
        o->transform().setLocalPosition(fp::Vec3(5, 6, 7));
        auto* r = o->addComponent<fp::RectTransform>();
        JsonFields ctx;
        EXPECT_TRUE(fp::loadFields(type.fields, type.fieldBase(r), nlohmann::json::parse(json), ctx, name));
        w.rt.world().finishConstruction(*o);
        return o;
    };
    auto* pinned = load("Pinned", R"({"anchorMin":[1,1],"anchorMax":[1,1],"anchoredPosition":[10,20]})");
    // The top-right anchor is (375, 667) from the canvas centre, and adding (10, 20) gives (385,
    // 687). z has no part in the layout and keeps its 7.
    EXPECT_EQ(pinned->transform().localPosition(), fp::Vec3(385, 687, 7));
    // Without a content position the transform's own stays.
    auto* placed = load("Placed", R"({"sizeDelta":[10,10]})");
    EXPECT_EQ(placed->transform().localPosition(), fp::Vec3(5, 6, 7));
    // Clones of a live widget keep where the widget is now, not where the file put it first.
    pinned->transform().setLocalPosition(fp::Vec3(1, 2, 0));
    auto* clone = w.rt.world().instantiate(*pinned, &w.canvas->transform());
    EXPECT_EQ(clone->transform().localPosition(), fp::Vec3(1, 2, 0));
}

// A widget hidden under an inactive object does not wake with the panel above it, yet it has its place from the
// start: code may read its rectangle or move it while it is hidden, and showing it later does not undo that.
TEST(UiLayout, HiddenWidgetsGetTheirContentPositionWhenTheNearestAwakeWidgetAboveWakes) {
    UiWorld w;
    const fp::ComponentType& type = fp::componentType<fp::RectTransform>();
    JsonFields ctx;
    // Leaves the object unfinished, so that the whole tree can be finished in one go through
    // panel.
    auto widget = [&](const char* name, fp::GameObject* parent, const char* json, bool active = true) {
        fp::GameObject* o = w.rt.world().createConstructing(name, &parent->transform());
        o->setActive(active);
        auto* r = o->addComponent<fp::RectTransform>();
        EXPECT_TRUE(fp::loadFields(type.fields, type.fieldBase(r), nlohmann::json::parse(json), ctx, name));
        return o;
    };
    fp::GameObject* panel = w.rt.world().createConstructing("Panel", &w.canvas->transform());
    auto* stretched = panel->addComponent<fp::RectTransform>();
    stretched->setAnchorMin(fp::Vec2(0, 0));
    stretched->setAnchorMax(fp::Vec2(1, 1));
    stretched->setSizeDelta(fp::Vec2(0, 0));
    // A plain object without a rectangle between the panel and the widgets, as views often have.
    fp::GameObject* group = w.rt.world().createConstructing("Group", &panel->transform());
    const char* corner = R"({"anchorMin":[1,1],"anchorMax":[1,1],"sizeDelta":[80,80],"anchoredPosition":[-60,-60]})";
    fp::GameObject* hidden = widget("Hidden", group, corner, false);
    fp::GameObject* below = widget("Below", hidden, R"({"sizeDelta":[20,20],"anchoredPosition":[10,0]})");
    fp::GameObject* moved = widget("Moved", group, corner, false);
    // Finishing the root covers the tree under it. Hidden and Moved are inactive and do not wake
    // here, so their positions have to be applied as part of Panel's waking.
    w.rt.world().finishConstruction(*panel);
    ASSERT_FALSE(hidden->activeInHierarchy());
    // The 80 x 80 square is centred at 750 - 60 = 690 and 1334 - 60 = 1274, so its minimum is
    // (650, 1234). Below is centred 10 to the right of that, at (700, 1274), and half its size of
    // 20 brings the minimum to (690, 1264).
    const fp::UiRect r = hidden->getComponent<fp::RectTransform>()->screenRect();
    EXPECT_EQ(r.min, fp::Vec2(650, 1234));  // the top-right corner of the panel stretched over the canvas
    EXPECT_EQ(below->getComponent<fp::RectTransform>()->screenRect().min, fp::Vec2(690, 1264));
    // Moved while still hidden. Applying the content position again on waking would put it at
    // (315, 607) instead.
    moved->transform().setLocalPosition(fp::Vec3(0, 0, 0));
    moved->setActive(true);
    hidden->setActive(true);
    EXPECT_EQ(moved->transform().localPosition(), fp::Vec3(0, 0, 0));
    EXPECT_EQ(hidden->getComponent<fp::RectTransform>()->screenRect().min, fp::Vec2(650, 1234));
    EXPECT_TRUE(ctx.errors.empty());
}

}  // namespace
