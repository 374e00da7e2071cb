#include "level_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/fire_ctr.h"
#include "state/arms_type.h"
#include "state/game_configs.h"
#include "battle_ui/hud_layout.h"
#include "battle_ui/ui_ctr.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/core/runtime.h"
#include "platform/content/scene_manager.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"
#include "state/game_data.h"
#include "platform/base/fmath.h"

namespace firepost {

namespace {

// Where the finger rests: the middle of the battlefield, clear of the HUD's corners and bars.
constexpr fp::Vec2 kRest{375, 600};
// Largest drag in one frame, pixels: a person's quick swipe.
constexpr float kMaxDragPerFrame = 120;
// The aim counts as on target within this many degrees.
constexpr float kOnTarget = 0.35f;
// How far from a target (metres) a launcher missile may land and still take it in its blast: well inside the
// blast's radius of 6.
constexpr float kBlastReach = 2.5f;
// Frames a result view may stay open while the bot presses on: far longer than any count-up or revive offer.
constexpr int kResultPatience = 60 * 60;
// Scenes the game only passes through.
bool isTransit(const std::string& scene) { return scene.empty() || scene == "Startup" || scene == "ClearScene"; }

}  // namespace

float LevelBot::angularSize(const FireCtr& post, const Target& target) {
    const fp::GameObject* rig = post.carmerMoveNode.get();
    auto* collider = target.object->getComponentInChildren<fp::Collider>();
    if (!rig || !collider) return 6 * kOnTarget;
    const fp::Bounds b = collider->bounds();
    const float distance = glm::distance(target.point, rig->transform().position());
    // The launcher's blast does the work: a missile landing within a few metres is as good as a hit.
    const float half =
        post.ArmsType == arms::kLauncher ? kBlastReach : std::min({b.extents.x, b.extents.y, b.extents.z});
    if (distance <= half) return 90;
    return 2 * glm::degrees(fp::math::atan(half / distance));
}

float LevelBot::aimTolerance(const FireCtr& post, const Target& target) {
    // Far targets are small: stay within a third of the angle the body's narrowest side fills (half of it is
    // the side's half). The camera itself settles within 0.1 degree of the aim, so no finer than that.
    const float widest = post.ArmsType == arms::kLauncher ? 4 * kOnTarget : kOnTarget;
    return std::clamp(angularSize(post, target) / 6.0f, 0.11f, widest);
}

void LevelBot::fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    say_(why);
    stop_();
}

fp::Vec2 LevelBot::aimAt(const FireCtr& post, fp::Vec3 point) {
    fp::GameObject* rig = post.carmerMoveNode.get();
    if (!rig) return {post.x, post.y};
    fp::Vec3 dir = point - rig->transform().position();
    if (fp::Transform* parent = rig->transform().parent()) dir = glm::inverse(parent->rotation()) * dir;
    float horizontal = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    // The rig turns by yaw about Y, then pitch about X; a positive pitch looks down.
    return {glm::degrees(fp::math::atan2(dir.x, dir.z)), -glm::degrees(fp::math::atan2(dir.y, horizontal))};
}

double LevelBot::frameTime() {
    auto& rt = fp::Runtime::current();
    // A hair early, so that summed frame times cannot push the event into the next frame on replay.
    return rt.clock().unscaledTime() + rt.config().fixedFrameTime - 0.001;
}

void LevelBot::down(fp::Vec2 at) {
    fp::Input::current().queueDown(at);
    char line[64];
    std::snprintf(line, sizeof line, "%.3f down %.1f %.1f\n", frameTime(), at.x, at.y);
    script_ += line;
}

void LevelBot::move(fp::Vec2 to) {
    fp::Input::current().queueMove(to);
    char line[64];
    std::snprintf(line, sizeof line, "%.3f move %.1f %.1f\n", frameTime(), to.x, to.y);
    script_ += line;
}

void LevelBot::up() {
    fp::Input::current().queueUp();
    char line[32];
    std::snprintf(line, sizeof line, "%.3f up\n", frameTime());
    script_ += line;
}

void LevelBot::onResult(bool win) {
    ++seen_;
    resultOpen_ = true;
    lastWin_ = win;
    resultFrames_ = 0;
    if (win || !stopsOnLoss_ || failed_) return;
    lostLevel_ = true;
    const int32_t level = GameData::instance().curLevelNum;
    const std::string scene = fp::Runtime::current().system<fp::SceneManager>().activeSceneName();
    fail("bot: lost " + (GameData::instance().isTaskLevel ? "the daily mission" : "level " + std::to_string(level)) +
         " in scene '" + scene + "'; stopping (--bot-fail-on-loss)");
}

void LevelBot::beforeFrame() {
    auto& rt = fp::Runtime::current();
    auto& scenes = rt.system<fp::SceneManager>();
    const std::string& scene = scenes.activeSceneName();
    if (scene != lastScene_) {
        lastScene_ = scene;
        framesInScene_ = 0;
        pointerDown_ = false;
        upgradesDone_ = false;
        hallWait_ = 0;
        playPresses_ = 0;
        resultOpen_ = false;
        videoFrames_ = 0;
        videosRefused_ = false;
        stall_.reset();
    }
    ++framesInScene_;
    if (scenes.isLoading() || isTransit(scene)) return;
    if (scene == "Hall" && playWeaponChoice()) return;
    // The hall is read once it has settled: its money and chapter are then what a player sees.
    if (scene == "Hall" && !hallSettled() && framesInScene_ < 600) return;
    // The world map is on the way back from the last result: the bot goes on through it to the hall.
    if (seen_ >= wanted_ && !resultOpen_ && !playWorldMap()) {
        stop_();
        return;
    }
    if (playBetween()) return;
    auto posts = rt.world().findComponents<FireCtr>();
    if (posts.empty() && scene == "Hall" && hallSettled() && playTournament()) return;
    if (posts.empty() && scene == "Hall" && hallSettled()) {
        playHall();
        return;
    }
    if (posts.empty()) {
        // Give a scene a moment to set itself up before deciding there is nothing to do in it.
        if (framesInScene_ > 60)
            fail("bot: scene '" + scene + "' has nothing the bot can play yet; stopping after " +
                 std::to_string(seen_) + " result(s)");
        return;
    }
    if (resultOpen_) {
        pressOn();
        return;
    }
    playBattle(*posts.front());
}

void LevelBot::playBattle(FireCtr& post) {
    const bool playing = GameData::instance().GameState == EmployeeState::Playing;
    // An idle player makes no kill by design: only the battle's own end stops it.
    const bool idle = hand_ && hand_->skill().idle;
    if (!idle && stall_.observe(post, playing, fp::Runtime::current().config().fixedFrameTime)) {
        fail("bot: " + fp::Runtime::current().system<fp::SceneManager>().activeSceneName() + ": no kill for " +
             std::to_string(static_cast<int>(stall_.limit())) + " s; " + stallCause(post));
        return;
    }
    if (!playing) {
        if (pointerDown_) {
            up();
            pointerDown_ = false;
        }
        tapping_ = false;
        return;
    }
    if (tapping_) {
        up();
        pointerDown_ = false;
        tapping_ = false;
        return;
    }
    if (watchingVideo(post)) return;
    // A player who never fires touches the battlefield once, which starts the battle, and keeps the finger
    // down with the aim turned up and aside, clear of every target: the rifle and the launcher fire only on
    // release, the gatling only with a target in its sight.
    if (idle) {
        if (!pointerDown_) {
            pointer_ = kRest;
            down(pointer_);
            pointerDown_ = true;
        } else if (post.y > static_cast<float>(post.yMinLimit1) + 0.5f ||
                   post.x > static_cast<float>(post.xMinLimit1) + 0.5f) {
            pointer_ += fp::Vec2(-8, post.configs && post.configs->isXOppositeDirection ? 8 : -8);
            move(pointer_);
        }
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // The rifle and the launcher fire on release; the gatling kinds fire while held (the aim probe does it).
    const bool firesOnRelease = post.ArmsType == arms::kSniper || post.ArmsType == arms::kLauncher;
    std::optional<Target> target = chooseAnyTarget(post);
    if (!target && hand_ && targetsOffScreen(post)) {
        // Nothing in sight, but the wave is not over: look round for it with the finger down.
        if (pointerDown_ && firesOnRelease && !post.isDown) {
            up();
            pointerDown_ = false;
            return;
        }
        if (!pointerDown_) {
            if (firesOnRelease && !readyToPress(post)) return;
            pointer_ = kRest;
            down(pointer_);
            pointerDown_ = true;
        }
        search(post);
        return;
    }
    if (!target) {
        if (hand_) hand_->forget();
        if (pointerDown_) {
            up();
            pointerDown_ = false;
        }
        return;
    }
    if (!pointerDown_) {
        if (tryAssistStrike(post)) return;
        if (firesOnRelease && !readyToPress(post)) return;
        pointer_ = kRest;
        down(pointer_);
        pointerDown_ = true;
        settledFrames_ = 0;
        return;
    }
    // A press the post dropped (the kill camera held it) aims nothing: lift, and press again once it is free.
    if (firesOnRelease && !post.isDown) {
        up();
        pointerDown_ = false;
        return;
    }
    if (hand_) {
        aimAsPerson(post, *target, firesOnRelease);
        return;
    }
    fp::Vec2 aim = aimAt(post, target->point);
    float yawError = aim.x - post.x, pitchError = aim.y - post.y;
    // The post turns by (pixels x 0.1) x speed x 0.02 degrees per frame of drag.
    float dx = yawError / (0.1f * post.xSpeed * 0.02f);
    float dy = pitchError / (0.1f * post.ySpeed * 0.02f);
    bool inverted = post.configs && post.configs->isXOppositeDirection;
    if (!inverted) dy = -dy;
    dx = std::clamp(dx, -kMaxDragPerFrame, kMaxDragPerFrame);
    dy = std::clamp(dy, -kMaxDragPerFrame, kMaxDragPerFrame);
    if (std::abs(dx) >= 0.5f || std::abs(dy) >= 0.5f) {
        pointer_ += fp::Vec2(dx, dy);
        move(pointer_);
    }
    const float within = aimTolerance(post, *target);
    bool onTarget = std::abs(yawError) < within && std::abs(pitchError) < within &&
                    std::abs(post.x - post.x1) < within && std::abs(post.y - post.y1) < within;
    settledFrames_ = onTarget ? settledFrames_ + 1 : 0;
    if (firesOnRelease && settledFrames_ >= 3) {
        up();
        pointerDown_ = false;
        // Give the shot time to land before choosing the next target; the next press waits for the post anyway.
        waitFrames_ = 20;
    } else if (!firesOnRelease && nextStrikeStep(post).widget) {
        // Let go of the gatling for a moment to tap the missile button or its video offer.
        up();
        pointerDown_ = false;
    }
}

namespace {

// The buttons that move on from a result: next after a win, try again after a defeat. A full weapon progress
// shows its unlock panel first, and only its claim button brings the next button.
std::vector<fp::GameObject*> wayOnButtons(UICtr& ui, bool win) {
    if (win)
        return {hud::childAt(ui.resultView, hud::result_view::claimButton),
                hud::childAt(ui.resultView, hud::result_view::nextButton),
                hud::childAt(ui.resultViewNew, hud::result_view_new::nextButton),
                hud::childAt(ui.successViewTask, hud::success_view_task::nextButton)};
    // The defeat view shows its own restart button, or the revive panel with one of its own.
    return {hud::childAt(ui.failView, hud::fail_view::restartButton),
            hud::childAt(ui.failView, hud::fail_view::reviveRestartButton),
            hud::childAt(ui.failedViewTask, hud::failed_view_task::restartButton)};
}

}  // namespace

void LevelBot::pressOn() {
    ++resultFrames_;
    if (pointerDown_) {
        up();
        pointerDown_ = false;
        return;
    }
    // A result that offers no way on for this long would hold the run until its frames ran out, without a word.
    if (resultFrames_ > kResultPatience) {
        fail("bot: the result of " + fp::Runtime::current().system<fp::SceneManager>().activeSceneName() +
             " has not moved on for " + std::to_string(kResultPatience / 60) +
             " s: no button the bot knows took it on; stopping after " + std::to_string(seen_) + " result(s)");
        return;
    }
    // Read the result a moment, as a player would, then press again every half second until the scene goes.
    if (resultFrames_ < 30 || resultFrames_ % 30 != 0) return;
    auto huds = fp::Runtime::current().world().findComponents<UICtr>();
    if (huds.empty()) return;
    for (fp::GameObject* button : wayOnButtons(*huds.front(), lastWin_)) {
        if (!button || !button->activeInHierarchy()) continue;
        auto* rect = button->getComponent<fp::RectTransform>();
        if (!rect) continue;
        down(rect->screenRect().center());
        pointerDown_ = true;
        return;
    }
}

}  // namespace firepost
