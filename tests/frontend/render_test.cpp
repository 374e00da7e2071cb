// The renderer on small fixture canvases in a real window under Xvfb: where widgets are drawn. Skipped, saying
// why, where no X server can run.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "frontend/display.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

namespace {

struct Drawn {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Window pixel (y down) of a canvas point (750 x 1334, y up); the 450 x 800 window shows the canvas whole.
    fp::Vec3 atCanvas(float x, float y) const {
        int px = std::clamp(static_cast<int>(x * static_cast<float>(width) / 750), 0, width - 1);
        int py = std::clamp(static_cast<int>((1334 - y) * static_cast<float>(height) / 1334), 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4];
        return fp::Vec3(p[0], p[1], p[2]);
    }
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!fptest::ensureDisplay(why)) GTEST_SKIP() << why;
        fp::WindowConfig config;
        config.vsync = false;
        window_ = fp::Window::open(config, why);
        ASSERT_TRUE(window_) << why;
        renderer_ = fp::Renderer::create(why);
        ASSERT_TRUE(renderer_) << why;
        canvas_ = rt_.world().createObject("Canvas");
        canvas_->addComponent<fp::RectTransform>();
        canvas_->addComponent<fp::Canvas>();
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }
    fp::GameObject* object(const char* name, fp::GameObject* parent) { return rt_.world().createObject(name, &parent->transform()); }
    Drawn draw() {
        renderer_->draw(rt_, window_->drawableLetterbox(), fp::OverlayView{});
        glFinish();
        Drawn d;
        d.width = window_->drawableWidth();
        d.height = window_->drawableHeight();
        d.rgba = renderer_->readPixels(d.width, d.height);
        return d;
    }

    fp::Runtime rt_;
    std::unique_ptr<fp::Window> window_;
    std::unique_ptr<fp::Renderer> renderer_;
    fp::GameObject* canvas_ = nullptr;
};

bool near(fp::Vec3 got, fp::Vec3 want) { return glm::all(glm::lessThan(glm::abs(got - want), fp::Vec3(12))); }

// Full-screen backs and overlays are often images on objects without a rectangle of their own: they cover their
// parent's rectangle, the whole canvas or just the panel they sit in.
TEST_F(RenderTest, ImagesWithoutARectangleCoverTheirParentsRectangle) {
    object("Back", canvas_)->addComponent<fp::Image>()->setColor(fp::Color{1, 0, 0, 1});
    fp::GameObject* panel = object("Panel", canvas_);
    auto* rect = panel->addComponent<fp::RectTransform>();
    rect->setSizeDelta(fp::Vec2(300, 200));
    rect->setAnchoredPosition(fp::Vec2(0, 0));
    object("Fill", panel)->addComponent<fp::Image>()->setColor(fp::Color{0, 0, 1, 1});
    Drawn d = draw();
    for (fp::Vec2 p : {fp::Vec2(20, 20), fp::Vec2(730, 1314), fp::Vec2(375, 1000)})
        EXPECT_TRUE(near(d.atCanvas(p.x, p.y), fp::Vec3(255, 0, 0))) << "canvas back at " << p.x << "," << p.y;
    for (fp::Vec2 p : {fp::Vec2(375, 667), fp::Vec2(240, 580), fp::Vec2(510, 750)})
        EXPECT_TRUE(near(d.atCanvas(p.x, p.y), fp::Vec3(0, 0, 255))) << "panel fill at " << p.x << "," << p.y;
    EXPECT_TRUE(near(d.atCanvas(200, 667), fp::Vec3(255, 0, 0))) << "the fill stays inside its panel";
}

// A "rect" shape fills its rectangle to the edges: no frame of the picture's soft border, however far stretched.
TEST_F(RenderTest, AStretchedRectangleShapeReachesItsEdges) {
    object("Back", canvas_)->addComponent<fp::Image>()->setColor(fp::Color{0, 0, 0, 1});
    auto sprite = std::make_shared<fp::Sprite>();
    sprite->name = "plain";
    sprite->width = sprite->height = 16;
    sprite->shape = "rect";
    fp::GameObject* panel = object("Panel", canvas_);
    auto* image = panel->addComponent<fp::Image>();
    image->setSprite(sprite.get());
    image->setColor(fp::Color{1, 1, 1, 1});
    Drawn d = draw();
    for (fp::Vec2 p : {fp::Vec2(1, 1), fp::Vec2(748, 1332), fp::Vec2(1, 667), fp::Vec2(375, 1332)})
        EXPECT_TRUE(near(d.atCanvas(p.x, p.y), fp::Vec3(255, 255, 255))) << "edge at " << p.x << "," << p.y;
}

// Translucent full-screen flashes stacked over each other (the damage flashes) look as if each were blended in
// turn, however the renderer draws them; a plain rectangle of another size is not merged into them.
TEST_F(RenderTest, StackedTranslucentRectanglesBlendInTurn) {
    object("Back", canvas_)->addComponent<fp::Image>()->setColor(fp::Color{0, 0, 1, 1});
    const fp::Color layers[] = {{0.8f, 0, 0, 0.12f}, {0.8f, 0, 0, 0.22f}, {0, 1, 0, 0.5f}};
    for (const fp::Color& c : layers) object("Flash", canvas_)->addComponent<fp::Image>()->setColor(c);
    fp::GameObject* corner = object("Corner", canvas_);
    auto* rect = corner->addComponent<fp::RectTransform>();
    rect->setSizeDelta(fp::Vec2(200, 200));
    corner->addComponent<fp::Image>()->setColor(fp::Color{1, 1, 1, 0.5f});
    fp::Vec3 want(0, 0, 1);
    for (const fp::Color& c : layers) want = want * (1 - c.a) + fp::Vec3(c.r, c.g, c.b) * c.a;
    const fp::Vec3 inCorner = want * 0.5f + fp::Vec3(0.5f);
    Drawn d = draw();
    auto close = [](fp::Vec3 got, fp::Vec3 expected) {
        return glm::all(glm::lessThan(glm::abs(got - expected * 255.0f), fp::Vec3(3)));
    };
    EXPECT_TRUE(close(d.atCanvas(40, 40), want)) << "the flashes over the back";
    EXPECT_TRUE(close(d.atCanvas(375, 667), inCorner)) << "the smaller rectangle over them";
}

// A full-screen flash among the widgets dims and colours what was drawn before it (the back, a textured panel)
// and leaves what is drawn after it as it is, however the renderer folds it in.
TEST_F(RenderTest, AFlashTintsWhatLiesUnderItAndNotWhatIsDrawnOverIt) {
    object("Back", canvas_)->addComponent<fp::Image>()->setColor(fp::Color{0, 0, 1, 1});
    auto rounded = std::make_shared<fp::Sprite>();
    rounded->name = "panel";
    rounded->width = rounded->height = 64;
    rounded->shape = "rounded";
    auto panel = [&](const char* name, float x, fp::Color c, const fp::Sprite* sprite) {
        fp::GameObject* o = object(name, canvas_);
        auto* rect = o->addComponent<fp::RectTransform>();
        rect->setSizeDelta(fp::Vec2(300, 200));
        rect->setAnchoredPosition(fp::Vec2(x, 0));
        auto* image = o->addComponent<fp::Image>();
        if (sprite) image->setSprite(sprite);
        image->setColor(c);
    };
    panel("Under", -150, fp::Color{1, 0, 0, 1}, rounded.get());
    object("Flash", canvas_)->addComponent<fp::Image>()->setColor(fp::Color{0, 1, 0, 0.5f});
    panel("Over", 50, fp::Color{1, 1, 1, 0.5f}, nullptr);
    Drawn d = draw();

    const fp::Vec3 green(0, 1, 0), white(1, 1, 1);
    const fp::Vec3 back = glm::mix(fp::Vec3(0, 0, 1), green, 0.5f), under = glm::mix(fp::Vec3(1, 0, 0), green, 0.5f);
    struct Case {
        const char* what;
        fp::Vec2 at;
        fp::Vec3 want;
    };
    const Case cases[] = {
        {"the back under the flash", {375, 1200}, back},
        {"the textured panel under the flash", {150, 667}, under},
        {"the panel over the flash, over the one under it", {325, 667}, glm::mix(under, white, 0.5f)},
        {"the panel over the flash, over the back", {500, 667}, glm::mix(back, white, 0.5f)},
    };
    for (const Case& c : cases) {
        fp::Vec3 got = d.atCanvas(c.at.x, c.at.y);
        EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(got - c.want * 255.0f), fp::Vec3(3))))
            << c.what << ": got " << got.x << "," << got.y << "," << got.z;
    }
}

}  // namespace
