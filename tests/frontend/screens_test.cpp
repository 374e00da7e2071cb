// What the player sees on the screens between the shots: the win view's needle, the defeat view with its reason,
// the hall with its map and locked tabs, the armory, the base and the bonus offer. Each is drawn in a real window
// under Xvfb and checked by its key elements (where they are, what colours they hold), never pixel for pixel;
// every icon widget of each screen shows a picture. FIREPOST_SCREENS_DIR keeps the pictures (docs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <set>

#include "battle/fire_ctr.h"
#include "desktop_front_end.h"
#include "enemies/npc_ctr.h"
#include "platform/core/camera.h"
#include "frontend/display.h"
#include "game_app.h"
#include "hall/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/store/prefs_sqlite.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/window/letterbox.h"
#include "state/game_data.h"
#include "support/temp_dir.h"
#include "ui_dump.h"

namespace firepost {
namespace {

constexpr int kWidth = 450, kHeight = 800;

using fptest::Picture;
using Rgb = fp::Vec3;

/// A rectangle of the game's screen (750 x 1334, y up) as window pixels (y down): x0, y0, x1, y1.
struct PixelBox {
    int x0, y0, x1, y1;
};
PixelBox toWindow(const fp::UiRect& r) {
    fp::Letterbox box;
    box.window = fp::Vec2(kWidth, kHeight);
    const fp::Vec4 v = box.viewport();
    const float s = box.scale();
    return {static_cast<int>(v.x + r.min.x * s), static_cast<int>(v.y + (box.canvas.y - r.max().y) * s),
            static_cast<int>(v.x + r.max().x * s), static_cast<int>(v.y + (box.canvas.y - r.min.y) * s)};
}

/// The share (0..1) of the pixels inside `b` for which `test` holds.
template <class F>
double share(const Picture& pic, PixelBox b, F test) {
    int n = 0, all = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x, ++all) n += test(pic.at(x, y)) ? 1 : 0;
    return all ? static_cast<double>(n) / all : 0;
}
bool light(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

/// Distinct colours (to 1/8 of each channel) inside `b`: a plain box has one or two, a picture many.
int colours(const Picture& pic, PixelBox b) {
    std::set<int> seen;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const Rgb c = pic.at(x, y);
            seen.insert(static_cast<int>(c.r) / 32 * 64 + static_cast<int>(c.g) / 32 * 8 + static_cast<int>(c.b) / 32);
        }
    return static_cast<int>(seen.size());
}

fp::GameObject* shown(fp::World& world, std::string_view path) {
    for (fp::Image* image : world.findComponents<fp::Image>())
        if (image->isActiveAndEnabled() && image->gameObject().name() == path.substr(path.rfind('/') + 1)) {
            std::string p = image->gameObject().name();
            for (const fp::Transform* t = image->transform().parent(); t; t = t->parent())
                p = t->gameObject().name() + "/" + p;
            if (p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0)
                return &image->gameObject();
        }
    return nullptr;
}
fp::UiRect rectOf(fp::GameObject* o) { return o->getComponent<fp::Image>()->rectTransform()->screenRect(); }

const fp::Text* textShowing(fp::World& world, const std::regex& what) {
    for (fp::Text* t : world.findComponents<fp::Text>())
        if (t->isActiveAndEnabled() && std::regex_search(t->displayedText(), what)) return t;
    return nullptr;
}

/// Lines of the screen's dump for icon widgets ("Icon", "Finger") that show no picture.
std::vector<std::string> iconsWithoutPicture(const fp::World& world) {
    std::vector<std::string> out;
    static const std::regex icon(R"(^ui \S*/(Icon|Finger)( |$))");
    for (const std::string& line : dumpUi(world))
        if (std::regex_search(line, icon) && line.find(" sprite=") == std::string::npos) out.push_back(line);
    return out;
}

/// One screen: the stored values to start from, the frames to run and what to do before a frame.
struct Screen {
    std::vector<std::pair<std::string, int>> prefs;
    std::optional<int32_t> level;  // played at once from the hall
    int64_t frames = 240;
    bool autoplay = false;  // the level bot plays
    std::function<void(GameApp&, int64_t)> beforeFrame;
};

/// Runs the game in a window as `run` says; null (the test fails or skips) when no window opened.
std::unique_ptr<GameApp> play(const fp::test::TempDir& dir, const std::string& name, const Screen& run, Picture& pic) {
    std::filesystem::create_directories(dir / "data");
    {
        auto store = fp::SqlitePrefStore::open(dir / "data" / "prefs.sqlite3", fp::SqlitePrefStore::OpenMode::ReadWrite);
        EXPECT_TRUE(store.ok()) << store.message;
        if (!store.ok()) return nullptr;
        for (const auto& [key, value] : run.prefs) store.store->setInt(key, value);
    }
    AppOptions o;
    o.dataDir = dir / "data";
    o.now = "2026-12-23T10:00:00";
    o.frames = run.frames;
    o.fixedStep = true;
    o.windowWidth = kWidth;
    o.windowHeight = kHeight;
    o.level = run.level;
    if (run.autoplay) o.autoplay = 1;
    const char* keep = std::getenv("FIREPOST_SCREENS_DIR");
    o.screenshot = keep ? std::filesystem::path(keep) / (name + ".png") : dir / (name + ".png");
    auto created = GameApp::create(o);
    EXPECT_TRUE(created.app) << created.error;
    if (!created.app) return nullptr;
    GameApp& app = *created.app;
    std::string why;
    auto code = runWindowed(app, why, [&](int64_t frame) {
        if (run.beforeFrame) run.beforeFrame(app, frame);
    });
    if (!code) {
        ADD_FAILURE() << "a display exists but no window opened: " << why;
        return nullptr;
    }
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(pic.load(*o.screenshot)) << "no picture written";
    EXPECT_EQ(iconsWithoutPicture(app.runtime().world()), std::vector<std::string>{}) << name;
    return std::move(created.app);
}

FireCtr* post(GameApp& app) {
    auto posts = app.runtime().world().findComponents<FireCtr>();
    return posts.empty() ? nullptr : posts.front();
}

/// Ends the first level once it plays: won, or lost with the post destroyed.
Screen endFirstLevel(bool win, int64_t frames) {
    Screen r;
    r.frames = frames;
    // Once the battle plays and the intro has shown the battle panel, as at a real end.
    r.beforeFrame = [win, done = false](GameApp& app, int64_t frame) mutable {
        FireCtr* p = post(app);
        if (done || frame < 330 || !p || GameData::instance().GameState != EmployeeState::Playing) return;
        done = true;
        if (win) {
            p->doResult(0, true);
        } else {
            p->mCurBlood = 0;
            p->doResultFailed(2);
        }
    };
    return r;
}

/// The needle's centre (window x) and how white the bar's column under it is.
struct Needle {
    int x = -1;
    double white = 0;
};
Needle findNeedle(GameApp& app, const Picture& pic) {
    Needle n;
    fp::GameObject* needle = shown(app.runtime().world(), "Multiplier/Needle");
    if (!needle) return n;
    const PixelBox b = toWindow(rectOf(needle));
    n.x = (b.x0 + b.x1) / 2;
    n.white = share(pic, {n.x - 2, b.y0 + (b.y1 - b.y0) / 2, n.x + 2, b.y1 - 4}, light);
    return n;
}

TEST(Screens, TheWinViewsNeedleSweepsTheMultiplierBar) {
    REQUIRE_DISPLAY();
    Needle needles[2];
    const int64_t frames[2] = {620, 650};
    for (int i = 0; i < 2; ++i) {
        fp::test::TempDir dir;
        Picture pic;
        auto app = play(dir, i == 0 ? "win" : "win_later", endFirstLevel(true, frames[i]), pic);
        if (!app) return;
        ASSERT_NE(shown(app->runtime().world(), "ResultView/Multiplier"), nullptr) << "no win view with a bar";
        needles[i] = findNeedle(*app, pic);
        ASSERT_GE(needles[i].x, 0) << "no needle on the bar";
        EXPECT_GT(needles[i].white, 0.5) << "the needle is not drawn where it stands";
    }
    EXPECT_GT(std::abs(needles[1].x - needles[0].x), 10) << "the needle stands still: " << needles[0].x;
}

TEST(Screens, TheDefeatViewShowsItsIconAndSaysWhy) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    auto app = play(dir, "defeat", endFirstLevel(false, 540), pic);
    if (!app) return;
    fp::World& world = app->runtime().world();
    fp::GameObject* icon = shown(world, "FailView/Icon");
    ASSERT_NE(icon, nullptr);
    // The skull: red and dark, many shades, never one flat square.
    const PixelBox b = toWindow(rectOf(icon));
    EXPECT_GT(share(pic, b, [](Rgb c) { return c.r > 180 && c.g < 120; }), 0.08);
    EXPECT_GT(colours(pic, b), 6);
    const fp::Text* reason = textShowing(world, std::regex("^YOUR POST WAS DESTROYED$"));
    ASSERT_NE(reason, nullptr) << "the defeat view does not say why";
    EXPECT_GT(share(pic, toWindow(reason->rectTransform()->screenRect()), [](Rgb c) { return c.r > 200 && c.g > 160; }),
              0.02);
}

/// The hall at `level`, with `tab` (0 BASE, 2 ARMORY) clicked once the map's entry has ended.
Screen hallAt(int level, int tab = -1) {
    Screen r;
    r.prefs = {{"CurLevel", level}, {"MoneyNumTotal", 5000}};
    r.frames = tab < 0 ? 240 : 320;
    r.beforeFrame = [tab](GameApp&, int64_t frame) {
        if (tab >= 0 && frame == 250)
            if (UIManager* ui = UIManager::instance()) ui->TabClick(tab);
    };
    return r;
}

TEST(Screens, TheHallShowsItsMapAndALockOnEachLockedTab) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    auto app = play(dir, "hall", hallAt(2), pic);
    if (!app) return;
    fp::World& world = app->runtime().world();
    // The map: sea and land, not one field of green.
    fp::GameObject* map = shown(world, "MapPanel/MapArt");
    ASSERT_NE(map, nullptr);
    const PixelBox m = toWindow(rectOf(map));
    EXPECT_GT(share(pic, m, [](Rgb c) { return c.b > c.g + 10 && c.b > c.r + 40; }), 0.05) << "no sea";
    EXPECT_GT(share(pic, m, [](Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; }), 0.05) << "no land";
    // BASE and ARMORY are locked at level 2: each shows its caption and, in its corner, a light padlock.
    for (std::string_view tab : {"TabBar/TabBase", "TabBar/TabArmory"}) {
        fp::GameObject* t = shown(world, tab);
        ASSERT_NE(t, nullptr) << tab;
        const PixelBox b = toWindow(rectOf(t));
        const PixelBox corner{b.x0 + 2, b.y0 + 2, b.x0 + (b.x1 - b.x0) / 5, b.y0 + (b.y1 - b.y0) / 2};
        EXPECT_GT(share(pic, corner, light), 0.15) << tab << ": no lock";
    }
    EXPECT_NE(textShowing(world, std::regex("^LEVEL 11$")), nullptr);
    EXPECT_NE(textShowing(world, std::regex("^LEVEL 3$")), nullptr);
}

TEST(Screens, TheArmoryShowsEveryCardsPicture) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    auto app = play(dir, "armory", hallAt(12, 2), pic);
    if (!app) return;
    fp::World& world = app->runtime().world();
    int pictures = 0;
    for (int card = 1; card <= 4; ++card) {
        fp::GameObject* p = shown(world, "Content/Card" + std::to_string(card) + "/Picture");
        ASSERT_NE(p, nullptr) << "card " << card;
        EXPECT_GT(colours(pic, toWindow(rectOf(p))), 4) << "card " << card << " shows a plain box";
        ++pictures;
    }
    EXPECT_EQ(pictures, 4);
}

TEST(Screens, TheBaseSaysToHoldTheBuildButton) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    Screen r = hallAt(12, 0);
    r.prefs.emplace_back("CurGroupNum", 60);
    auto app = play(dir, "base", r, pic);
    if (!app) return;
    const fp::Text* hint = textShowing(app->runtime().world(), std::regex("hold the build button"));
    ASSERT_NE(hint, nullptr);
    EXPECT_GT(share(pic, toWindow(hint->rectTransform()->screenRect()), light), 0.03);
    EXPECT_NE(textShowing(app->runtime().world(), std::regex("^HOLD TO BUILD$")), nullptr);
}

TEST(Screens, TheBonusOfferShowsThreePicturesAndCoversThePlayButton) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    Screen r = hallAt(5);
    r.frames = 320;
    r.beforeFrame = [](GameApp& app, int64_t frame) {
        if (frame != 250 || !app.runtime().world().find("Canvas/Controls/StartButton")) return;
        if (UIManager* ui = UIManager::instance()) ui->PlayClick();
    };
    auto app = play(dir, "bonus", r, pic);
    if (!app) return;
    fp::World& world = app->runtime().world();
    std::set<const fp::Sprite*> sprites;
    for (int card = 0; card < 3; ++card) {
        fp::GameObject* p = shown(world, "BuffChooseView/Card" + std::to_string(card) + "/Picture");
        ASSERT_NE(p, nullptr) << "card " << card;
        sprites.insert(p->getComponent<fp::Image>()->sprite());
        EXPECT_GT(colours(pic, toWindow(rectOf(p))), 6) << "card " << card;
    }
    EXPECT_EQ(sprites.size(), 3u) << "two cards share a picture";
    // Where the hall's PLAY caption lies, the offer's FIGHT button is drawn instead.
    const fp::Text* play = nullptr;
    for (fp::Text* t : world.findComponents<fp::Text>())
        if (t->displayedText() == "PLAY") play = t;
    ASSERT_NE(play, nullptr);
    const PixelBox b = toWindow(play->rectTransform()->screenRect());
    EXPECT_GT(share(pic, b, [](Rgb c) { return c.r > 180 && c.g > 80 && c.g < 150 && c.b < 80; }), 0.6)
        << "the PLAY caption shows through";
}

// The battle display's icons: the strike button with its hand on a level that offers the strike, the shot count's
// ammunition on a sniper level once the first touch has counted the shots.
TEST(Screens, TheBattleDisplayShowsItsIcons) {
    REQUIRE_DISPLAY();
    struct Case {
        int level;
        std::vector<std::string> icons;
    };
    const std::vector<Case> cases = {{4, {"MissileButton/Ready/Icon", "MissileButton/Finger"}}, {8, {"BulletPanel/Icon"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        fp::test::TempDir dir;
        Picture pic;
        Screen r;
        r.level = c.level;
        r.frames = 420;
        r.beforeFrame = [](GameApp& app, int64_t frame) {
            // A tap in the sky once the battle waits for the first touch.
            if (frame != 360 && frame != 363) return;
            const auto kind = frame == 360 ? fp::InputEvent::Kind::Down : fp::InputEvent::Kind::Up;
            app.runtime().system<fp::Input>().queue(fp::InputEvent::at(kind, 0, fp::Vec2(375, 900)));
        };
        auto app = play(dir, "battle" + std::to_string(c.level), r, pic);
        if (!app) return;
        for (const std::string& icon : c.icons) {
            fp::GameObject* o = shown(app->runtime().world(), icon);
            ASSERT_NE(o, nullptr) << icon << " is not shown";
            EXPECT_GT(colours(pic, toWindow(rectOf(o))), 5) << icon << " shows a plain box";
        }
    }
}

// The first level teaches: once the first touch starts the battle, its instruction stays on screen, legible on
// its plate, and every soldier of the first wave stands well inside the view, where the first drag reaches.
TEST(Screens, TheFirstLevelKeepsItsInstructionAndItsSoldiersInView) {
    REQUIRE_DISPLAY();
    fp::test::TempDir dir;
    Picture pic;
    Screen r;
    r.frames = 600;
    r.beforeFrame = [](GameApp& app, int64_t frame) {
        if (frame != 360 && frame != 363) return;
        const auto kind = frame == 360 ? fp::InputEvent::Kind::Down : fp::InputEvent::Kind::Up;
        app.runtime().system<fp::Input>().queue(fp::InputEvent::at(kind, 0, fp::Vec2(375, 900)));
    };
    auto app = play(dir, "level1_taught", r, pic);
    if (!app) return;
    fp::World& world = app->runtime().world();
    const fp::Text* tip = textShowing(world, std::regex("^DRAG TO AIM AT A SOLDIER, THEN HOLD YOUR FINGER DOWN TO FIRE$"));
    ASSERT_NE(tip, nullptr) << "the instruction is gone once the battle starts";
    const PixelBox b = toWindow(tip->rectTransform()->screenRect());
    EXPECT_GT(share(pic, b, light), 0.04) << "no light letters";
    EXPECT_GT(share(pic, b, [](Rgb c) { return c.r + c.g + c.b < 330; }), 0.4) << "no dark plate under the letters";
    fp::Camera* camera = fp::Camera::main();
    ASSERT_NE(camera, nullptr);
    int soldiers = 0;
    for (NpcCtr* unit : world.findComponents<NpcCtr>()) {
        if (unit->getCurNpcType() != NpcCtr::kSoldier || !unit->isTaskTarget) continue;
        const fp::Vec3 at = camera->worldToScreenPoint(unit->transform().position());
        ++soldiers;
        EXPECT_GT(at.x, 750 * 0.2f) << unit->gameObject().name();
        EXPECT_LT(at.x, 750 * 0.8f) << unit->gameObject().name();
    }
    EXPECT_GE(soldiers, 2);
}

fp::GameObject* named(fp::GameObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (fp::Transform* child : o.transform().children())
        if (fp::GameObject* found = named(child->gameObject(), name)) return found;
    return nullptr;
}

// The post's own support aircraft flies beside it on every kind of battle screen: a small plane at the side that
// covers no text and no button (level 1, a sniper level, a launcher level, a rail level). Where it is drawn is
// told by drawing the same frame once more without it.
TEST(Screens, TheEscortCoversNoTextOrButton) {
    REQUIRE_DISPLAY();
    struct Case {
        int level;
        int64_t frames;
    };
    for (const Case c : {Case{1, 400}, Case{8, 340}, Case{11, 400}, Case{20, 200}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Picture pics[2];
        std::unique_ptr<GameApp> app;
        for (int hidden = 1; hidden >= 0; --hidden) {
            fp::test::TempDir dir;
            Screen r;
            r.level = c.level > 1 ? std::optional<int32_t>(c.level) : std::nullopt;
            r.frames = c.frames;
            r.autoplay = true;
            r.beforeFrame = [hidden, last = c.frames](GameApp& a, int64_t frame) {
                if (!hidden || frame < last - 2) return;
                for (fp::GameObject* root : a.runtime().world().roots())
                    if (fp::GameObject* escort = named(*root, "Escort")) escort->setActive(false);
            };
            // The run with the aircraft comes last and stays, as the current runtime, for the widgets' places.
            app.reset();
            app = play(dir, "escort" + std::to_string(c.level) + (hidden ? "_hidden" : ""), r, pics[hidden]);
            if (!app) return;
        }
        // The footprint: the pixels the aircraft changes (pics[0] with it, pics[1] without).
        std::vector<std::pair<int, int>> footprint;
        PixelBox box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb a = pics[0].at(x, y), b = pics[1].at(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30) continue;
                footprint.emplace_back(x, y);
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
            }
        ASSERT_GT(footprint.size(), 150u) << "the support aircraft is not to be seen";
        SCOPED_TRACE(testing::Message() << "drawn over " << box.x0 << "," << box.y0 << " to " << box.x1 << "," << box.y1);
        EXPECT_LE(box.x1 - box.x0, kWidth * 0.35) << "too large: it reads as a target in the face of the post";
        EXPECT_LE(box.x1, kWidth / 2) << "not at the side";
        fp::World& world = app->runtime().world();
        auto covers = [&](const fp::UiRect& r, const std::string& what) {
            const PixelBox b = toWindow(r);
            int over = 0;
            for (auto [x, y] : footprint) over += x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
            EXPECT_EQ(over, 0) << "the aircraft covers " << what;
        };
        for (const fp::Text* t : world.findComponents<fp::Text>())
            if (t->isActiveAndEnabled() && !t->displayedText().empty())
                covers(t->rectTransform()->screenRect(), "the text \"" + t->displayedText() + "\"");
        for (const fp::Button* button : world.findComponents<fp::Button>())
            if (button->isActiveAndEnabled())
                if (const auto* image = button->gameObject().getComponent<fp::Image>())
                    covers(image->rectTransform()->screenRect(), "the button " + button->gameObject().name());
    }
}

}  // namespace
}  // namespace firepost
