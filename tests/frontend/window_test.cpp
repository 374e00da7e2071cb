// The game in a real window under Xvfb with Mesa's software renderer: what the pictures show, the mouse as the
// pointer, and the way out by closing the window. Skipped, saying why, where no X server can run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <regex>

#include "desktop_front_end.h"
#include "enemies/npc_ctr.h"
#include "weapons/bullet_normal.h"
#include "weapons/gun_shoot.h"
#include "game_app.h"
#include "frontend/display.h"
#include "platform/animation/particles.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/store/prefs_sqlite.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/window/letterbox.h"
#include "support/temp_dir.h"

namespace firepost {
namespace {

constexpr int kWidth = 450, kHeight = 800;

using fptest::Picture;

fp::Letterbox windowBox() {
    fp::Letterbox box;
    box.window = fp::Vec2(kWidth, kHeight);
    return box;
}

/// A screen point of the game (750 x 1334, y up) in the window's pixels (y down).
fp::Vec2 toWindow(fp::Vec2 screen) {
    fp::Letterbox box = windowBox();
    fp::Vec4 v = box.viewport();
    // Screen y runs up and window y down, hence the subtraction: a y equal to the canvas height
    // lands on the viewport's top edge, y = 0 lands a scaled canvas height below it.
    return fp::Vec2(v.x + screen.x * box.scale(), v.y + (box.canvas.y - screen.y) * box.scale());
}

// The start time, the step and the number of frames are all fixed, so that two runs with the same
// input can be compared value for value.
AppOptions baseOptions(const fp::test::TempDir& dir, int64_t frames) {
    AppOptions o;
    o.dataDir = dir / "data";
    o.now = "2026-12-23T10:00:00";
    o.frames = frames;
    o.fixedStep = true;
    o.windowWidth = kWidth;
    o.windowHeight = kHeight;
    return o;
}

// An ASSERT cannot be used in a function that returns a value, so a failed creation is recorded
// here and null returned; the caller has to check before using the app.
std::unique_ptr<GameApp> makeApp(const AppOptions& o) {
    auto created = GameApp::create(o);
    EXPECT_TRUE(created.app) << created.error;
    return std::move(created.app);
}

/// Runs `app` in a window; false (the test is skipped) when none can be opened.
bool runInWindow(GameApp& app, std::function<void(int64_t)> beforeFrame = {}) {
    std::string why;
    // An empty result means that no window ran, which is a failure here because the tests have
    // already passed REQUIRE_DISPLAY. A non-zero exit code also fails the test, but still returns
    // true, so the caller's own checks go on.
    auto code = runWindowed(app, why, std::move(beforeFrame));
    if (!code) {
        ADD_FAILURE() << "a display exists but no window opened: " << why;
        return false;
    }
    EXPECT_EQ(*code, 0);
    return true;
}

// The expression must match the whole displayed text: "4321" does not find "14321". Inactive texts
// are passed over, and the first match wins.
const fp::Text* findText(fp::World& world, const std::regex& shown) {
    for (fp::Text* t : world.findComponents<fp::Text>())
        if (t->isActiveAndEnabled() && std::regex_match(t->displayedText(), shown)) return t;
    return nullptr;
}

int brightIn(const Picture& pic, fp::UiRect screenRect) {
    // The rectangle's y runs up, so its top left corner in the window is (min.x, max.y) and its
    // bottom right (max.x, min.y). Taking min and max directly would give a above b the wrong way
    // round and the loops would count nothing.
    fp::Vec2 a = toWindow(fp::Vec2(screenRect.min.x, screenRect.max().y)), b = toWindow(fp::Vec2(screenRect.max().x, screenRect.min.y));
    int n = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
            fp::Vec3 c = pic.at(x, y);
            n += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    return n;
}

/// The bot's first 400 frames of the first level in a window, and their last picture; null when no window ran.
std::unique_ptr<GameApp> playFirstLevel(const fp::test::TempDir& dir, Picture& pic) {
    AppOptions o = baseOptions(dir, 400);
    o.autoplay = 1;
    o.screenshot = dir / "level.png";
    auto app = makeApp(o);
    // The app is handed back alive so that the caller can compare its world with the picture. If
    // only the picture fails to load, the app is still returned and `pic.rgba` stays empty, so
    // callers check both.
    if (!app || !runInWindow(*app)) return nullptr;
    EXPECT_TRUE(pic.load(*o.screenshot)) << "no picture written";
    return app;
}

TEST(Window, TheFirstLevelShowsSkyGroundItsUnitsAndTheKillCounter) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    auto app = playFirstLevel(dir, pic);
    if (!app || pic.rgba.empty()) return;
    ASSERT_EQ(pic.width, kWidth);
    ASSERT_EQ(pic.height, kHeight);

    fp::Camera* camera = fp::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto project = [&](fp::Vec3 world) {
        fp::Vec3 s = camera->worldToScreenPoint(world);
        return toWindow(fp::Vec2(s.x, s.y));
    };
    // Sky above the horizon: blue over red.
    fp::Vec2 sky = project(camera->transform().position() + camera->transform().forward() * 100.0f + fp::Vec3(0, 40, 0));
    // A point 100 ahead and 40 up lies about 22 degrees above the view direction. Of the 49 pixels
    // around it more than 20 must be blue, which leaves room for something covering part of the
    // patch.
    EXPECT_GT(pic.count(static_cast<int>(sky.x), static_cast<int>(sky.y), 3, [](fp::Vec3 c) { return c.b > c.r + 30; }), 20)
        << "no sky at " << sky.x << "," << sky.y;
    // The dirt ground in front of the post, beside the sight: red over blue.
    int ground = 0;
    // Both sides add to one sum of at most 98 pixels, so one side may be hidden as long as the
    // other shows enough ground.
    for (float side : {-8.0f, 8.0f}) {
        fp::Vec3 ahead = camera->transform().position() + camera->transform().forward() * 30.0f;
        fp::Vec2 p = project(fp::Vec3(ahead.x + side, 0, ahead.z));
        ground += pic.count(static_cast<int>(p.x), static_cast<int>(p.y), 3, [](fp::Vec3 c) { return c.r > c.b + 25; });
    }
    EXPECT_GT(ground, 20) << "no ground";
    // Each live soldier's uniform (green over red and blue) near where the camera puts it.
    int soldiers = 0, seen = 0;
    for (NpcCtr* unit : app->runtime().world().findComponents<NpcCtr>()) {
        if (unit->getCurNpcType() != NpcCtr::kSoldier || !unit->isActiveAndEnabled()) continue;
        fp::Vec3 s = camera->worldToScreenPoint(unit->transform().position() + fp::Vec3(0, 1.1f, 0));
        // A point behind the camera (z not positive) can still project to coordinates inside the
        // screen, so z is tested as well as the edges.
        if (s.z <= 0 || s.x < 0 || s.x > 750 || s.y < 0 || s.y > 1334) continue;
        ++soldiers;
        fp::Vec2 p = toWindow(fp::Vec2(s.x, s.y));
        // One matching pixel among the 121 is enough for a soldier to count as seen; the upper
        // limit on green keeps bright pixels out.
        seen += pic.count(static_cast<int>(p.x), static_cast<int>(p.y), 5,
                          [](fp::Vec3 c) { return c.g > c.r + 3 && c.g > c.b + 15 && c.g < 180; }) > 0;
    }
    // Without this the comparison below would pass with 0 == 0 when no soldier is in view.
    EXPECT_GT(soldiers, 0) << "no soldier in view to look for";
    EXPECT_EQ(seen, soldiers);
    // The kill counter ("1/2") as light pixels inside its rectangle.
    const fp::Text* counter = findText(app->runtime().world(), std::regex(R"(\d+/\d+)"));
    ASSERT_NE(counter, nullptr);
    EXPECT_GT(brightIn(pic, counter->rectTransform()->screenRect()), 15) << counter->text();
}

// The pictures depend on nothing but the code, the content and the input: effects' sparks included.
TEST(Window, TheSameRunDrawsTheSamePicture) {
    REQUIRE_DISPLAY();
    Picture pictures[2];
    for (Picture& pic : pictures) {
        // A new folder for each run, so that nothing the first run stored can change the second.
        fp::test::TempDir dir;
        if (!playFirstLevel(dir, pic)) return;
    }
    // Two pictures that failed to load would be equal too.
    EXPECT_FALSE(pictures[0].rgba.empty());
    EXPECT_TRUE(pictures[0].rgba == pictures[1].rgba);
}

TEST(Window, TheHallShowsItsMoney) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    {
        std::filesystem::create_directories(dir / "data");
        // The file must be the one the app opens under its data folder. The enclosing block closes
        // the store again before the app is made.
        auto store = fp::SqlitePrefStore::open(dir / "data" / "prefs.sqlite3", fp::SqlitePrefStore::OpenMode::ReadWrite);
        ASSERT_TRUE(store.ok()) << store.message;
        store.store->setInt("CurLevel", 2);
        store.store->setInt("MoneyNumTotal", 4321);
    }
    AppOptions o = baseOptions(dir, 240);
    o.screenshot = dir / "hall.png";
    auto app = makeApp(o);
    ASSERT_TRUE(app);
    if (!runInWindow(*app)) return;
    Picture pic;
    ASSERT_TRUE(pic.load(*o.screenshot));
    const fp::Text* money = findText(app->runtime().world(), std::regex("4321"));
    ASSERT_NE(money, nullptr) << "no text shows the money";
    EXPECT_GT(brightIn(pic, money->rectTransform()->screenRect()), 15);
}

// One step of a mouse drag: `window` is in window pixels, y down, and the step is delivered just
// before frame `frame` runs.
struct Drag {
    int64_t frame;
    enum { Down, Move, Up } what;
    fp::Vec2 window;
};
// From press to release the pointer goes 135 pixels right and 50 up. The runs last 340 frames,
// which leaves 20 frames after the release.
const std::vector<Drag> kDrag = {{300, Drag::Down, {225, 500}}, {303, Drag::Move, {250, 490}}, {306, Drag::Move, {290, 470}},
                                 {309, Drag::Move, {330, 455}}, {312, Drag::Move, {360, 450}}, {320, Drag::Up, {360, 450}}};

struct Outcome {
    uint64_t hash = 0;
    fp::Quat view{1, 0, 0, 0};
};

// Reads the global main camera, so it has to be called while `app` is alive and is the only one.
// Without a camera the view stays the identity rotation.
Outcome finish(GameApp& app) {
    Outcome out;
    out.hash = app.stateHash();
    if (fp::Camera* c = fp::Camera::main()) out.view = c->transform().rotation();
    return out;
}

// Steps the app by hand instead of calling run(), to queue each event before its frame. With
// `drag` false the same frames run without input, as the reference for what the drag changes.
Outcome headlessDrag(const fp::test::TempDir& dir, bool drag) {
    AppOptions o = baseOptions(dir, 340);
    o.headless = true;
    auto app = makeApp(o);
    fp::Letterbox box = windowBox();
    while (app->framesRun() < *o.frames) {
        for (const Drag& d : kDrag) {
            if (!drag || d.frame != app->framesRun()) continue;
            // The steps are given in window pixels, so they are converted to canvas points here;
            // in the windowed run they enter as SDL events instead.
            fp::Vec2 p = box.windowToCanvas(d.window);
            auto kind = d.what == Drag::Down ? fp::InputEvent::Kind::Down : d.what == Drag::Move ? fp::InputEvent::Kind::Move : fp::InputEvent::Kind::Up;
            app->runtime().system<fp::Input>().queue(fp::InputEvent::at(kind, 0, p));
        }
        app->runFrame();
    }
    return finish(*app);
}

TEST(Window, AMouseDragAimsAsTheSameDragDoesHeadless) {
    REQUIRE_DISPLAY();
    fp::test::TempDir a, b, c;
    Outcome headless = headlessDrag(a, true);
    Outcome still = headlessDrag(c, false);
    // If the drag left the view as it was, the equality checks below would hold even with the
    // mouse ignored.
    ASSERT_NE(headless.view, still.view) << "the drag does not aim: nothing to compare";

    auto app = makeApp(baseOptions(b, 340));
    ASSERT_TRUE(app);
    bool ran = runInWindow(*app, [](int64_t frame) {
        for (const Drag& d : kDrag) {
            if (d.frame != frame) continue;
            SDL_Event e{};
            if (d.what == Drag::Move) {
                e.type = SDL_MOUSEMOTION;
                e.motion.x = static_cast<int>(d.window.x);
                e.motion.y = static_cast<int>(d.window.y);
                // A motion event carries the buttons held during it; the left one marks this as a
                // drag and not a hover.
                e.motion.state = SDL_BUTTON_LMASK;
            } else {
                e.type = d.what == Drag::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = static_cast<int>(d.window.x);
                e.button.y = static_cast<int>(d.window.y);
            }
            // SDL copies the event into its queue, so the local one may go out of scope.
            SDL_PushEvent(&e);
        }
    });
    if (!ran) return;
    Outcome windowed = finish(*app);
    // Compared apart from the hash, so that a failure tells whether the aim itself differs or some
    // other state.
    EXPECT_EQ(windowed.view, headless.view);
    // Drawing changes nothing: the whole game state is the same as the headless run's.
    EXPECT_EQ(windowed.hash, headless.hash);
}

// A store that cannot be opened gives an empty list besides the recorded failure, so two
// unreadable stores would compare equal; the caller checks the size as well.
std::vector<fp::SqlitePrefStore::Entry> storedIn(const std::filesystem::path& data) {
    auto store = fp::SqlitePrefStore::open(data / "prefs.sqlite3", fp::SqlitePrefStore::OpenMode::ReadOnly);
    EXPECT_TRUE(store.ok()) << store.message;
    return store.ok() ? store.store->entries() : std::vector<fp::SqlitePrefStore::Entry>{};
}

TEST(Window, ClosingTheWindowKeepsEveryStoredValue) {
    REQUIRE_DISPLAY();
    fp::test::TempDir a, b;
    {
        AppOptions o = baseOptions(a, 700);
        o.headless = true;
        o.autoplay = 1;
        auto app = makeApp(o);
        app->run();
    }
    {
        // The frame limit is far beyond frame 700, so it is the quit event that ends this run.
        AppOptions o = baseOptions(b, 100000);
        o.autoplay = 1;
        auto app = makeApp(o);
        ASSERT_TRUE(app);
        bool ran = runInWindow(*app, [](int64_t frame) {
            if (frame != 700) return;
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        });
        if (!ran) return;
        // Frames 0 to 699 have run: the quit pushed ahead of frame 700 stops the app before that
        // frame, level with the headless run's 700. Both apps are gone by the time the stores are
        // read.
        EXPECT_EQ(app->framesRun(), 700);
    }
    auto headless = storedIn(a / "data"), windowed = storedIn(b / "data");
    EXPECT_GT(headless.size(), 5u);  // the won level stored its results
    EXPECT_EQ(windowed, headless);
}

// --- the battlefield in pictures: shots, a fallen unit, the scope, a blast -------------------------------------

bool warmAndBright(fp::Vec3 c) { return c.r > 200 && c.g > 150 && c.r >= c.b; }
bool uniformGreen(fp::Vec3 c) { return c.g > c.r + 3 && c.g > c.b + 15 && c.g < 180; }

/// The bot plays `level` in a window until `done` holds before a frame (then that frame is the picture), at
/// most `frames` frames; false when it never held.
bool playUntil(const fp::test::TempDir& dir, int level, int64_t frames, Picture& pic, std::unique_ptr<GameApp>& app,
               const std::function<bool(GameApp&)>& done) {
    AppOptions o = baseOptions(dir, frames);
    o.autoplay = 1;
    if (level > 1) o.level = level;
    o.screenshot = dir / "picture.png";
    app = makeApp(o);
    if (!app) return false;
    bool held = false;
    GameApp* running = app.get();
    if (!runInWindow(*app, [&](int64_t) {
            if (!held && done(*running)) {
                held = true;
                running->quit();
            }
        }))
        return false;
    EXPECT_TRUE(pic.load(*o.screenshot)) << "no picture written";
    return held;
}

/// As playUntil, once `holds` has held for `frames` frames in a row.
bool playUntilHeld(const fp::test::TempDir& dir, int level, int frames, Picture& pic, std::unique_ptr<GameApp>& app,
                   const std::function<bool(GameApp&)>& holds) {
    int run = 0;
    return playUntil(dir, level, 3000, pic, app, [&](GameApp& a) {
        run = holds(a) ? run + 1 : 0;
        return run >= frames;
    });
}

fp::Vec2 onWindow(fp::Vec3 world) {
    fp::Vec3 s = fp::Camera::main()->worldToScreenPoint(world);
    return toWindow(fp::Vec2(s.x, s.y));
}

template <class T>
T* firstPlaying(fp::World& world, std::string_view object) {
    for (T* c : world.findComponents<T>())
        if (c->gameObject().name() == object && c->isActiveAndEnabled() && c->isPlaying()) return c;
    return nullptr;
}

// The gatling firing on level 1: its muzzle flash at the barrel and its tracers in flight.
TEST(Window, TheGatlingFiresWithAMuzzleFlashAndTracers) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    std::unique_ptr<GameApp> app;
    bool held = playUntilHeld(dir, 1, 8, pic, app, [](GameApp& a) {
        return firstPlaying<fp::ParticleEffect>(a.runtime().world(), "Plain") != nullptr;
    });
    if (pic.rgba.empty()) return;
    ASSERT_TRUE(held) << "the gatling never fired for 8 frames in a row";
    fp::World& world = app->runtime().world();
    const fp::ParticleEffect* flash = firstPlaying<fp::ParticleEffect>(world, "Plain");
    ASSERT_NE(flash, nullptr);
    fp::Vec2 at = onWindow(flash->transform().position());
    // The flash shines past the gun's housing, which hides the barrels' tips from the camera.
    EXPECT_GT(pic.count(static_cast<int>(at.x), static_cast<int>(at.y), 40, warmAndBright), 30)
        << "no muzzle flash at " << at.x << "," << at.y;
    int tracers = 0, seen = 0;
    for (const fp::Component* b : world.findComponents<bulletNormal>()) {
        // The tracer trails its bullet (whose nose is -X) by a few units.
        fp::Vec3 s = fp::Camera::main()->worldToScreenPoint(b->transform().position() + b->transform().right() * 1.8f);
        if (s.z <= 0 || s.x < 0 || s.x > 750 || s.y < 0 || s.y > 1334) continue;
        ++tracers;
        fp::Vec2 p = toWindow(fp::Vec2(s.x, s.y));
        seen += pic.count(static_cast<int>(p.x), static_cast<int>(p.y), 2, warmAndBright) > 0;
    }
    EXPECT_GT(tracers, 0) << "no bullet in view";
    EXPECT_GT(seen, 0) << "of " << tracers << " bullets in view none shows a tracer";
}

// A soldier killed on level 1 falls: two seconds later it lies still, as a short heap on the ground where a
// live one stands its full height.
TEST(Window, AKilledSoldierLiesStillOnTheGround) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    std::unique_ptr<GameApp> app;
    fp::Ref<NpcCtr> dead;
    int64_t since = 0;
    fp::Vec3 headThen{};
    bool held = playUntil(dir, 1, 3000, pic, app, [&](GameApp& a) {
        if (!dead) {
            for (NpcCtr* u : a.runtime().world().findComponents<NpcCtr>())
                if (u->getCurNpcType() == NpcCtr::kSoldier && !u->getLiveState() && u->isActiveAndEnabled()) dead = u;
            since = 0;
            return false;
        }
        ++since;
        if (since == 90) headThen = dead->transform().find("Body/Head")->position();
        return since == 120;
    });
    if (pic.rgba.empty()) return;
    ASSERT_TRUE(held) << "no soldier died, or it was removed within two seconds";
    const fp::Transform& root = dead->transform();
    const fp::Vec3 head = root.find("Body/Head")->position();
    EXPECT_LT(head.y - root.position().y, 0.5f) << "the head is still up: the soldier did not fall";
    EXPECT_LT(glm::length(head - headThen), 1e-4f) << "the soldier still moves half a second later";
    // On screen: the height a standing soldier would have there, and the height of the uniform seen.
    fp::Vec2 feet = onWindow(root.position()), top = onWindow(root.position() + fp::Vec3(0, 1.8f, 0));
    const int standing = static_cast<int>(std::abs(feet.y - top.y));
    ASSERT_GE(standing, 6) << "the soldier is too far to tell";
    int lowest = -1, highest = -1;
    for (int y = static_cast<int>(feet.y) - 2 * standing; y <= static_cast<int>(feet.y) + standing; ++y)
        for (int x = static_cast<int>(feet.x) - standing; x <= static_cast<int>(feet.x) + standing; ++x)
            if (uniformGreen(pic.at(x, y))) {
                if (highest < 0) highest = y;
                lowest = y;
            }
    ASSERT_GE(highest, 0) << "the fallen soldier is not to be seen";
    EXPECT_LT(lowest - highest + 1, standing * 6 / 10) << "the uniform stands " << lowest - highest + 1
                                                       << " pixels tall where a standing soldier is " << standing;
}

// Holding the rifle on a sniper level zooms the scope: a far soldier grows from a few pixels to one the player
// can aim at.
TEST(Window, TheScopeZoomsOntoFarSoldiers) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    std::unique_ptr<GameApp> app;
    bool held = playUntilHeld(dir, 8, 10, pic, app, [](GameApp&) {
        const fp::Camera* c = fp::Camera::main();
        return c && c->fieldOfView() < 12.5f;
    });
    if (pic.rgba.empty()) return;
    ASSERT_TRUE(held) << "the scope never zoomed in";
    const fp::Camera* camera = fp::Camera::main();
    const float widen = std::tan(30 * fp::kDegToRad) / std::tan(camera->fieldOfView() * 0.5f * fp::kDegToRad);
    int inView = 0, tall = 0;
    for (NpcCtr* u : app->runtime().world().findComponents<NpcCtr>()) {
        if (u->getCurNpcType() != NpcCtr::kSoldier || !u->getLiveState() || !u->isActiveAndEnabled()) continue;
        fp::Vec3 s = camera->worldToScreenPoint(u->transform().position() + fp::Vec3(0, 0.9f, 0));
        if (s.z <= 0 || s.x < 40 || s.x > 710 || s.y < 200 || s.y > 1200) continue;
        ++inView;
        fp::Vec2 feet = onWindow(u->transform().position()), top = onWindow(u->transform().position() + fp::Vec3(0, 1.8f, 0));
        const float pixels = std::abs(feet.y - top.y);
        SCOPED_TRACE(testing::Message() << "soldier at " << feet.x << "," << feet.y << ", " << pixels << " pixels tall");
        EXPECT_LT(pixels / widen, 20) << "not a far soldier: the zoom is not what makes it big";
        EXPECT_GE(pixels, 20);
        fp::Vec2 chest = onWindow(u->transform().position() + fp::Vec3(0, 1.15f, 0));
        tall += pic.count(static_cast<int>(chest.x), static_cast<int>(chest.y), 3, uniformGreen) > 3;
    }
    EXPECT_GT(inView, 0) << "no soldier in the zoomed view";
    EXPECT_EQ(tall, inView) << "a zoomed soldier's uniform is not to be seen";
}

// A sniper shot the kill camera follows on level 10: the camera rides with the bullet far from the gangster, and
// its lens keeps the figure a good part of the picture's height instead of a few pixels.
TEST(Window, TheKillCameraShowsTheTargetLarge) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    std::unique_ptr<GameApp> app;
    int64_t rideFrame = 0;
    bool held = playUntilHeld(dir, 10, 30, pic, app, [&](GameApp& a) {
        const GunShoot* rig = a.runtime().world().findComponent<GunShoot>();
        const bool riding = rig && rig->isShoot && rig->isFollowReal && rig->killZoom().target();
        if (riding) rideFrame = a.framesRun();
        return riding;
    });
    if (pic.rgba.empty()) return;
    ASSERT_TRUE(held) << "no followed sniper shot";
    SCOPED_TRACE(testing::Message() << "the kill camera rides at frame " << rideFrame);
    const GunShoot* rig = app->runtime().world().findComponent<GunShoot>();
    const fp::GameObject* target = rig->killZoom().target();
    const auto* unit = target->getComponent<NpcCtr>();
    ASSERT_TRUE(unit && (unit->getCurNpcType() == NpcCtr::kSoldier || unit->getCurNpcType() == NpcCtr::kGangster))
        << "the followed shot is not at a figure";
    const fp::Vec3 feet3 = target->transform().position();
    fp::Vec2 feet = onWindow(feet3), top = onWindow(feet3 + fp::Vec3(0, 1.8f, 0));
    const float pixels = std::abs(feet.y - top.y);
    SCOPED_TRACE(testing::Message() << "soldier at " << feet.x << "," << feet.y << ", " << pixels << " pixels tall");
    EXPECT_GE(pixels, kHeight * 0.2f) << "the target is too small to see";
    EXPECT_GT(glm::distance(fp::Camera::main()->transform().position(), feet3), 20) << "not a far target";
    fp::Vec2 chest = onWindow(feet3 + fp::Vec3(0, 1.15f, 0));
    // A soldier's green uniform or a gangster's dark suit, where the figure's chest is.
    auto clothes = [](fp::Vec3 c) { return uniformGreen(c) || (c.r < 60 && c.g < 60 && c.b < 60); };
    EXPECT_GT(pic.count(static_cast<int>(chest.x), static_cast<int>(chest.y), 20, clothes), 200)
        << "the figure's clothes are not to be seen";
}

// A launcher missile's blast on level 11: a fireball over the target that swells and is gone within about a
// second, smoke and debris, and a scorch under it that stays.
TEST(Window, ALauncherBlastShowsAFireballThenSmokeAndAScorch) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    std::unique_ptr<GameApp> app;
    fp::Ref<fp::ParticleEffect> fireball;
    bool withParts = false;
    bool held = playUntil(dir, 11, 3000, pic, app, [&](GameApp& a) {
        fp::World& world = a.runtime().world();
        if (!fireball) {
            fireball = firstPlaying<fp::ParticleEffect>(world, "Explosion");
            withParts = fireball && firstPlaying<fp::ParticleEffect>(world, "BlastSmoke") &&
                        firstPlaying<fp::ParticleEffect>(world, "BlastDebris");
            return false;
        }
        const auto* scorch = firstPlaying<fp::ParticleEffect>(world, "Scorch");
        return scorch && scorch->time() >= 1.4;
    });
    if (pic.rgba.empty()) return;
    ASSERT_TRUE(held) << "no missile blew up, or its scorch was gone within 1.4 s";
    EXPECT_TRUE(withParts) << "the blast's smoke and debris did not start with its fireball";
    ASSERT_TRUE(fireball);
    EXPECT_FALSE(fireball->isPlaying()) << "the fireball has not faded after 1.4 s";
    fp::World& world = app->runtime().world();
    const auto* blast = firstPlaying<fp::ParticleEffect>(world, "Scorch");
    ASSERT_NE(blast, nullptr);
    EXPECT_NE(firstPlaying<fp::ParticleEffect>(world, "BlastSmoke"), nullptr) << "the smoke is gone already";
    // The scorch darkens the ground around the blast: in front of the target (toward the camera), against the
    // same ground well to the side of it.
    fp::Vec3 ground = blast->transform().position();
    ground.y = 0;
    fp::Vec3 toCamera = fp::Camera::main()->transform().position() - ground;
    toCamera.y = 0;
    toCamera = glm::normalize(toCamera);
    const fp::Vec3 side = glm::cross(toCamera, fp::Vec3(0, 1, 0));
    auto brightness = [&](fp::Vec3 point) {
        fp::Vec2 p = onWindow(point);
        float sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                fp::Vec3 c = pic.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                sum += c.r + c.g + c.b;
            }
        return sum / 25;
    };
    const float scorched = brightness(ground + toCamera * 1.6f), bare = brightness(ground + side * 12.0f);
    EXPECT_LT(scorched, bare * 0.8f) << "no scorch in front of the blast: " << scorched << " against " << bare;
}

}  // namespace
}  // namespace firepost
