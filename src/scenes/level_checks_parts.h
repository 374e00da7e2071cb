// The pieces the level checks share: how one way of playing a level (a variant) is described, the task targets
// it holds, the places the post fights from, and the geometry that says whether a target can be hit.
#pragma once

#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/content/validator.h"
#include "platform/base/fmath.h"

namespace fp {
class Collider;
class Path;
}  // namespace fp

namespace firepost {

class FireCtr;
class NpcCtr;

namespace levelcheck {

// A portrait phone shows about 36 degrees across: the first wave must be in view without turning.
constexpr float kFirstWaveHalfView = 18;
// A wave travel must start this close to where the post stands (world units).
constexpr float kTravelJoin = 0.5f;
// A rail is sampled at this many points when looking for a place a target can be hit from.
constexpr int kRailSamples = 40;
// A launcher missile's blast reaches this far (world units, with a margin for the aim point).
constexpr float kBlastReach = 7;
// A path a unit rides is sampled at its waypoints and this many points more, evenly along it.
constexpr int kPathSamples = 24;

const char* weaponName(int kind);
/// One decimal: "12.5".
std::string number(float v);
fp::GameObject* child(const fp::GameObject* object, int index);
bool isInside(const fp::GameObject& object, const fp::GameObject* root);
/// Active by its own flag and every ancestor's (the scene is only built, so activeInHierarchy is not set yet).
bool isSwitchedOn(const fp::GameObject& object);
/// The first object switched off from `object` up to `stop` (not included), or up to the root without one.
const fp::GameObject* switchedOffBetween(const fp::GameObject& object, const fp::GameObject* stop);
fp::GameObject* findTagged(const std::vector<fp::GameObject*>& roots, std::string_view tag);
/// "'name' (object/path)".
std::string pathName(const fp::Path& path);

/// Every component of type T on `object` and below it, in scene order.
template <class T>
void collect(fp::GameObject& object, std::vector<T*>& out) {
    for (fp::Component* c : object.components())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (fp::Transform* c : object.transform().children()) collect(c->gameObject(), out);
}

struct Limits {
    float xMin, xMax, yMin, yMax;
    bool contains(fp::Vec2 aim) const { return aim.x >= xMin && aim.x <= xMax && aim.y >= yMin && aim.y <= yMax; }
    std::string text() const {
        return "yaw " + number(xMin) + " to " + number(xMax) + ", pitch " + number(yMin) + " to " + number(yMax);
    }
};

// Where the camera rig stands and which way is straight ahead.
struct Vantage {
    fp::Vec3 position;
    fp::Quat forward;
    // Yaw right and pitch down in degrees, the post's aim convention.
    fp::Vec2 aimAt(fp::Vec3 point) const {
        fp::Vec3 d = glm::inverse(forward) * (point - position);
        float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
        return {glm::degrees(fp::math::atan2(d.x, d.z)), -glm::degrees(fp::math::atan2(d.y, horizontal))};
    }
};

// One way the level can be played: a designed level or daily mission has one, a loop scene one per weapon.
struct Variant {
    std::string label;  // "" for a scene with one way; "sniper variant: " for a loop variant
    const fp::GameObject* about = nullptr;
    int weapon = 1;
    std::vector<int32_t> quotas;
    // Where the quotas come from, for the designer ("the level table in code ...", "the scene ...").
    std::string quotaSource;
    // Meeting a wave's quota ends it (every level but a daily mission won only when its time is up).
    bool endsAtQuota = true;
    // The battle offers the assist strike: the post has launch points and the level does not switch it off.
    bool assist = false;
    Limits limits{};
    std::vector<const fp::Path*> travels;
    size_t travelCount = 0;
    bool rail = false;
    float differenceY = 0;
    fp::GameObject* units = nullptr;
    // A loop variant places the post's background object (mBackGround) at this position and rotation.
    bool placesBackground = false;
    fp::Vec3 backgroundPosition{0, 0, 0};
    fp::Vec3 backgroundEuler{0, 0, 0};
};

// A task target and the wave it belongs to, with the points it can be hit at (several for a moving unit), and
// where its paths take it: a unit that ends up somewhere must be hittable there, and an aircraft on a looped
// course must stay within the aim limits all round it (the post cannot follow it out of them).
struct Target {
    fp::GameObject* object;
    int wave;
    std::vector<fp::Vec3> points;
    // Where it stays after a ride (the end of its escape path or of the open path it rides), if it moves.
    std::optional<fp::Vec3> rest;
    const fp::Path* restPath = nullptr;
    bool restIsEscape = false;
    // Points all round a looped course.
    std::vector<fp::Vec3> course;
    const fp::Path* coursePath = nullptr;
    // A problem found while gathering it that keeps it from counting ("" when none).
    std::string problem;
    // The spawner that brings it and its spawn (0 for the first), or null for a unit placed in the scene.
    const fp::GameObject* spawner = nullptr;
    int spawn = 0;
};

/// The battle scene being checked: its post, camera rig and unit container, and where problems go.
struct LevelScene {
    const fp::BuiltScene& scene;
    const std::function<void(const std::string&)>& reportTo;
    FireCtr* post = nullptr;
    fp::GameObject* rig = nullptr;
    fp::GameObject* npcNode = nullptr;
    fp::GameObject* postRoot = nullptr;  // the root of the post's tree

    void report(const fp::GameObject& about, const std::string& text) const { reportTo(scene.message(about, text)); }
    /// A line for the designer that is no error (a count, a warning).
    void note(const fp::GameObject& about, const std::string& text) const {
        if (scene.note) scene.note(scene.message(about, text));
    }
};

// --- level_checks_variants.cpp: the ways a scene is played and the places the post fights from ---

/// One variant for a designed level or daily mission, one per weapon for a loop scene, none for a scene outside
/// the level lists that gives no quotas.
std::vector<Variant> levelVariants(const LevelScene& ls);
/// Where the camera rig stands at the start of the level.
Vantage startVantage(const LevelScene& ls, const Variant& v);
/// The places the post fights wave `wave` from: one, or many along a rail.
std::vector<Vantage> vantages(const LevelScene& ls, const Variant& v, int wave);
/// While it lives, a loop variant's background object (mBackGround) stands where its battle puts it.
class PlacedBackground {
public:
    PlacedBackground(const LevelScene& ls, const Variant& v);
    ~PlacedBackground();
    PlacedBackground(const PlacedBackground&) = delete;
    PlacedBackground& operator=(const PlacedBackground&) = delete;

private:
    fp::GameObject* background_ = nullptr;
    fp::Vec3 position_{0, 0, 0};
    fp::Quat rotation_{1, 0, 0, 0};
};
/// A rail level's own rules; false when the variant cannot be checked further.
bool checkRail(const LevelScene& ls, const Variant& v);
/// The number of waves whose vantage is known: 1 and every wave reached by a sound travel after it.
int checkTravels(const LevelScene& ls, const Variant& v);

// --- level_checks_targets.cpp: the task targets of a variant ---

/// What the spawners of a variant bring beside their targets.
struct SpawnNotes {
    /// Why a wave's spawners stop early, by wave, each note starting "; ".
    std::map<int, std::string> stops;
    /// The spawns each spawner makes (fewer than its count when it stops early).
    std::map<const fp::GameObject*, int> spawns;
    /// What the wave may get beside its counted targets, by wave, each note starting "; ".
    std::map<int, std::string> uncounted;
};
/// Every task target of the variant with its wave: placed units, groups, spawned batches and target props.
std::vector<Target> levelTargets(const LevelScene& ls, const Variant& v, SpawnNotes& notes);

/// A hostage and the waves it stands in: the battle switches units, groups and spawners under the unit container
/// on in their wave and removes units and groups after it; anything else stays all along.
struct Hostage {
    const NpcCtr* unit;
    int from = 1, to = INT_MAX;
    bool standsIn(int wave) const { return wave >= from && wave <= to; }
};
/// The hostages that fight in the variant: those of its units and those outside the unit container.
std::vector<Hostage> levelHostages(const LevelScene& ls, const Variant& v);

/// How far the assist strike's blast reaches from the target it is fired at: the trigger of the blast object in
/// the post's missile template (8 when the template does not say).
float assistBlastRadius(const FireCtr& post);

// --- level_checks_sight.cpp: what the post can see and hit ---

/// The colliders that stop a shot: scenery and hostages, not the post, the units or target props.
std::vector<const fp::Collider*> cover(const LevelScene& ls, const Variant& v);

/// How a point looks from the places the post fights a wave from: within the aim limits from one of them
/// (and, if asked, with nothing in the way from there).
struct Sight {
    bool inLimits = false;
    bool clear = false;
    fp::Vec2 aim{0, 0};  // from the first place
    const fp::Collider* hiddenBy = nullptr;
};
Sight sight(const Variant& v, const std::vector<const fp::Collider*>& walls, const std::vector<Vantage>& from,
            fp::Vec3 point, const fp::GameObject& target, bool needClear);
/// Where a moving unit ends up it must be hittable: it stays there. False after reporting it.
bool checkRest(const LevelScene& ls, const Variant& v, const std::vector<const fp::Collider*>& walls, const Target& t,
               const std::string& what);
/// An aircraft on a looped course: every point of the course within the aim limits. False after reporting it.
bool checkCourse(const LevelScene& ls, const Variant& v, const Target& t, const std::string& what);

// --- level_checks_figures.cpp ---

/// Reports every gangster of the scene without a figure beside him that can cower when he dies.
void checkGangsterFigures(const LevelScene& ls);

}  // namespace levelcheck
}  // namespace firepost
