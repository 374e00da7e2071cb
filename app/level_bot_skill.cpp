#include "level_bot_skill.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/fmath.h"

namespace firepost {

namespace {

// The phone the millimetres are measured on: 750 pixels across a 4.7-inch screen at 326 pixels per inch is
// 58.4 mm wide.
constexpr float kPhoneWidthMm = 750.0f / 326.0f * 25.4f;

// Where the figures come from.
//
// Reaction: Burke, Linder, Hirsch et al. (2017), "Characterizing information processing with a mobile device:
//   measurement of simple and choice reaction time", Assessment 24(7): simple visual reaction on a tablet and a
//   handheld touch device 287 and 280 ms, choice reaction 408 and 384 ms. The average player reacts as in the
//   simple task (a target appears where the eye already is); the novice as in the choice task (which target,
//   where); the expert at the fast end of simple reaction, about 220 ms.
// Pointing time: MacKenzie (2015), "Fitts' throughput and the remarkable case of touch-based target selection",
//   HCII 2015, LNCS 9170: finger taps on a smartphone, 16 people, throughput 6.95 bits/s, so b = 1 / 6.95 s
//   per bit for the average player. The novice's 5 and the expert's 8.5 bits/s are ours, either side of it.
//   The intercept a = 0.08 s is ours: touch regressions report small intercepts.
// Drag speed limit: the peak speed of an aimed movement with a minimum-jerk profile is 1.875 times its mean
//   speed (Flash and Hogan 1985, "The coordination of arm movements", J. Neuroscience 5(7)); the limit is that
//   peak for the profile's Fitts time of a 40 mm drag onto a 5 mm spot, most of the phone's width.
// End-point error: Bi, Li and Zhai (2013), "FFitts law: modeling finger touch with Fitts' law", CHI 2013: the
//   absolute precision of a finger on a touch screen, independent of speed, about 1.5 mm (one standard
//   deviation). The average player stops with that spread; the novice's 2.2 mm and the expert's 1.0 mm are ours.
// Error shrinking while held: corrective submovements after the first, each reducing the remaining error
//   (Meyer, Abrams, Kornblum, Wright and Smith 1988, "Optimality in human motor performance: ideal control of
//   rapid aimed movements", Psychological Review 95(3)); the half-lives are ours, a few submovements of
//   100-200 ms each.
// Moving targets: Hoffmann (1991), "Capture of moving targets: a modification of Fitts' law", Ergonomics
//   34(2), fitting Jagacinski et al. (1980): the aim trails a moving target by a steady position error that grows
//   with its speed, which narrows the target in effect. The lag (seconds of the target's motion) and the chance
//   of losing it, per second and per 10 degrees per second of its motion, are ours.
// Release timing: Lee and Oulasvirta (2016), "Modelling error rates in temporal pointing", CHI 2016: the moment a
//   person presses (or lets go) for a target in time spreads by tens of milliseconds, more on touch screens than
//   on physical keys. The spreads (40, 70, 120 ms) and the dwell before letting go are ours within that.
constexpr float kFittsA = 0.08f;

float fittsTime(float a, float b, float distance, float width) {
    return a + b * fp::math::log2(std::max(distance, 0.0f) / std::max(width, 1e-3f) + 1.0f);
}

BotSkill human(std::string name, float reaction, float spread, float bitsPerS, float endMm, float halfLife,
               float lag, float lose, float dwell, float releaseSpread) {
    BotSkill s;
    s.name = std::move(name);
    s.perfect = false;
    s.reactionS = reaction;
    s.reactionSpreadS = spread;
    s.fittsA = kFittsA;
    s.fittsB = 1.0f / bitsPerS;
    s.maxDragMmPerS = 1.875f * 40.0f / fittsTime(s.fittsA, s.fittsB, 40, 5);
    s.endErrorMm = endMm;
    s.errorHalfLifeS = halfLife;
    s.trackLagS = lag;
    s.losePerS = lose;
    s.releaseDwellS = dwell;
    s.releaseSpreadS = releaseSpread;
    s.screenOnly = true;
    return s;
}

const std::array<BotSkill, 5>& profiles() {
    static const std::array<BotSkill, 5> all = [] {
        BotSkill perfect;
        perfect.name = "perfect";
        BotSkill idle;
        idle.name = "idle";
        idle.perfect = false;
        idle.idle = true;
        return std::array<BotSkill, 5>{
            perfect,
            human("novice", 0.40f, 0.08f, 5.0f, 2.2f, 0.35f, 0.25f, 0.5f, 0.15f, 0.12f),
            human("average", 0.285f, 0.05f, 6.95f, 1.5f, 0.25f, 0.15f, 0.25f, 0.12f, 0.07f),
            human("expert", 0.22f, 0.03f, 8.5f, 1.0f, 0.15f, 0.08f, 0.08f, 0.08f, 0.04f),
            idle,
        };
    }();
    return all;
}

// Minimum-jerk progress along a movement, 0 at its start and 1 at its end.
float minimumJerk(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * t * (10 - 15 * t + 6 * t * t);
}

}  // namespace

std::optional<BotSkill> botSkillNamed(std::string_view name) {
    for (const BotSkill& s : profiles())
        if (s.name == name) return s;
    return std::nullopt;
}

std::string botSkillNames() {
    std::string out;
    for (const BotSkill& s : profiles()) out += (out.empty() ? "" : ", ") + s.name;
    return out;
}

float BotHand::pixelsPerMm(int widthPx) { return static_cast<float>(std::max(widthPx, 1)) / kPhoneWidthMm; }

BotHand::BotHand(BotSkill skill, uint64_t seed) : skill_(std::move(skill)) {
    // The profile's name is part of the seed, so that two profiles on one seed do not share their draws.
    uint64_t h = seed * 0x9e3779b97f4a7c15ull;
    for (char c : skill_.name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    random_.setSeed(h);
}

float BotHand::gaussian() {
    // Box-Muller on the game's own generator, identical on every platform.
    const float u = std::max(random_.value(), 1e-6f);
    const float v = random_.value();
    return std::sqrt(-2.0f * fp::math::log(u)) * fp::math::cos(6.2831853f * v);
}

void BotHand::forget() {
    phase_ = Phase::Idle;
    target_ = nullptr;
    haveLast_ = false;
}

void BotHand::acquire(const void* target) {
    target_ = target;
    phase_ = Phase::Reacting;
    timer_ = std::max(0.12f, skill_.reactionS + skill_.reactionSpreadS * gaussian());
    offsetMm_ = fp::Vec2(gaussian(), gaussian()) * skill_.endErrorMm;
    holdTime_ = 0;
    haveLast_ = false;
}

BotHand::Step BotHand::aim(const void* target, const View& seen, float dt) {
    Step step;
    if (target != target_) acquire(target);
    // The target's own motion across the view, and the view's, degrees per second.
    const fp::Vec2 velocity = haveLast_ && dt > 0 ? (seen.target - lastAim_) / dt : fp::Vec2(0, 0);
    const float viewSpeed = haveLast_ && dt > 0 ? glm::length(seen.view - lastView_) / dt : 0.0f;
    lastAim_ = seen.target;
    lastView_ = seen.view;
    haveLast_ = true;
    const float speed = glm::length(velocity);
    // A target moving fast across the view is sometimes lost: the person looks for it again.
    if (phase_ != Phase::Reacting && speed > 0.5f && random_.value() < skill_.losePerS * (speed / 10.0f) * dt)
        acquire(target);
    if (phase_ == Phase::Reacting) {
        timer_ -= dt;
        if (timer_ > 0) return step;
        phase_ = Phase::Moving;
        timer_ = 0;
        const fp::Vec2 px = (seen.target - seen.finger) / seen.degPerPx;
        const float distanceMm = glm::length(px) / seen.pxPerMm;
        const float widthMm = std::max(seen.widthDeg / std::abs(seen.degPerPx.x) / seen.pxPerMm, 0.5f);
        moveTime_ = fittsTime(skill_.fittsA, skill_.fittsB, distanceMm, widthMm);
        releaseDelay_ = skill_.releaseDwellS + skill_.releaseSpreadS * gaussian();
    }
    // Where the finger means to put the aim: behind the target when it moves, off by the end-point error,
    // which corrective movements shrink once the first movement is over.
    const float shrink = phase_ == Phase::Holding && skill_.errorHalfLifeS > 0
                             ? fp::math::exp2(-(timer_ - moveTime_) / skill_.errorHalfLifeS)
                             : 1.0f;
    const fp::Vec2 believed =
        seen.target - velocity * skill_.trackLagS + offsetMm_ * seen.pxPerMm * shrink * seen.degPerPx;
    const fp::Vec2 wanted = (believed - seen.finger) / seen.degPerPx;
    const float before = timer_;
    timer_ += dt;
    if (phase_ == Phase::Moving) {
        const float done = minimumJerk(before / moveTime_);
        const float left = 1.0f - done;
        step.drag = left > 1e-4f ? wanted * ((minimumJerk(timer_ / moveTime_) - done) / left) : wanted;
        if (timer_ >= moveTime_) phase_ = Phase::Holding;
    } else {
        // Holding on: the finger follows what it sees, a tenth of a second behind.
        step.drag = wanted * std::min(1.0f, dt / 0.1f);
    }
    const float limit = skill_.maxDragMmPerS * seen.pxPerMm * dt;
    const float length = glm::length(step.drag);
    if (length > limit) step.drag *= limit / length;
    // The person sees the crosshair on the target and counts the time it stays there.
    const float miss = glm::length(seen.target - seen.view);
    const float within = std::max(seen.widthDeg / 2, 0.1f);
    if (phase_ == Phase::Holding && miss < within) holdTime_ += dt;
    if (releaseDelay_ >= 0) {
        step.release = holdTime_ >= releaseDelay_;
    } else {
        // Letting go early: as the crosshair is about to arrive, so far ahead of it.
        step.release = miss < within + viewSpeed * -releaseDelay_ && timer_ > 0.5f * moveTime_;
    }
    // A target that will not hold still is shot at all the same once the person has tried for long enough.
    step.release = step.release || timer_ > moveTime_ + 2.5f;
    return step;
}

}  // namespace firepost
