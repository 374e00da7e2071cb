// Battle frames with enemy units firing at the post: every unit is alerted, runs its firing loop, keeps its
// floating health bar over it on the HUD and sends tracers; the post's gatling keeps a steady stream of bullets
// in flight past the units to a wall. Two sizes: a battle (60 units, 30 bullets) and a stress frame (1 000 units,
// 1 000 bullets). The templates are written from this file into a temporary folder. Besides the time per unit,
// each case counts what a bullet's ray meets (nodes and candidates in the query tree, nodes the same ray would
// test in Bullet's broadphase, hits), to show whether a ray's cost grows with the scene.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/fire_ctr.h"
#include "state/game_configs.h"
#include "battle_ui/ui_ctr.h"
#include "battle_audio_fixture.h"
#include "bench_battle.h"
#include "bench_content_folder.h"
#include "enemies/bullet_npc.h"
#include "enemies/npc_ctr.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/physics/collider.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui.h"
#include "platform/core/world.h"
#include "game_components.h"
#include "state/game_data.h"
#include "ui_common/audio_clips_source.h"
#include "ui_common/audio_manager.h"
#include "weapons/bullet_normal.h"
#include "weapons/gun_shoot.h"

namespace {

using namespace firepost;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kBulletSpeed = 300;
constexpr float kBulletStep = kBulletSpeed * static_cast<float>(kFrame);

struct EnemyBattle {
    fpbench::TempFolder files{"firepost-enemies-bench"};
    std::unique_ptr<fp::Runtime> rt;
    fp::AnimatorController states;
    FireCtr* post = nullptr;

    EnemyBattle(int unitCount, int bulletCount) {
        registerGameComponents();
        fp::registerPhysicsComponents();
        files.write("templates/GatlingBullet.json",
                    R"({"children": [{"name": "bullet", "components": [{"type": "bulletNormal",
                        "fields": {"speeds": )" + std::to_string(kBulletSpeed) + "}}]}]}");
        files.write("templates/Impact.json", R"({"name": "Impact"})");
        files.write("templates/Tracer.json", R"({"components": [{"type": "bulletNpc", "fields": {"speed": 60}}]})");
        files.write("templates/HealthBar.json", R"({"components": [{"type": "RectTransform"}], "children": [
            {"name": "Bar", "components": [{"type": "RectTransform"}], "children": [
              {"name": "Trail", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"type": 3}}]},
              {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"type": 3}}]}]},
            {"name": "Badges", "active": false, "children": [{"name": "b0"}, {"name": "b1"}, {"name": "b2"},
                                                              {"name": "b3"}]}]})");
        files.writeBattleClips();

        fp::RuntimeConfig config;
        config.contentDir = files.dir();
        config.fixedFrameTime = kFrame;
        rt = std::make_unique<fp::Runtime>(config);
        rt->log().setThreshold(fp::LogLevel::Error);
        rt->system<fp::AudioSystem>().setBackend(nullptr);
        fp::World& world = rt->world();
        GameData& gd = GameData::instance();
        gd.GameState = EmployeeState::Playing;
        for (const char* name : {"daiji", "atk", "si", "pao"}) {
            fp::AnimatorState s;
            s.name = name;
            s.loop = true;
            states.states.push_back(s);
        }

        fpbench::addBattleAudio(world);

        fp::GameObject* camera = world.createObject("camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition(fp::Vec3(0, 10, -5));
        camera->addComponent<fp::Camera>();
        fp::GameObject* canvas = world.createObject("canvas");
        canvas->addComponent<fp::RectTransform>();
        canvas->addComponent<fp::Canvas>();
        auto* hud = canvas->addComponent<UICtr>();
        fp::GameObject* bars = world.createObject("bars", &canvas->transform());
        bars->addComponent<fp::RectTransform>();
        hud->bloodNode = bars;

        fp::GameObject* postObject = world.createObject("post");
        postObject->setTag("Player");
        post = postObject->addComponent<FireCtr>();
        post->setEnabled(false);  // the level set-up is not part of this frame
        post->ArmsType = 1;
        post->isDown = true;
        post->isGameClickFirst = false;
        post->UI_2d = hud;
        post->npcShootTarget = postObject;
        post->mCurBlood = post->mTotalBlood = 1e12f;
        post->quantityToKill = 1 << 30;
        // As many shots a frame as keep `bulletCount` bullets in flight for the 30 frames a bullet lives.
        post->fireInterval = static_cast<float>(kFrame) * 30.0f / static_cast<float>(bulletCount);
        post->audioShoot = postObject->addComponent<fp::AudioSource>();
        post->configs = world.createObject("configs")->addComponent<GameConfigs>();
        const fp::Template* impact = fp::content().findTemplate("Impact");
        post->bullet_Impact_EF = {impact, impact};
        fp::GameObject* muzzle = world.createObject("muzzle", &postObject->transform());
        muzzle->transform().setPosition(fp::Vec3(0, 10, 0));
        auto* rig = muzzle->addComponent<GunShoot>();
        rig->bulletPrefab = {fp::content().findTemplate("GatlingBullet")};
        rig->bulletParent = world.createObject("projectiles");
        post->gunshoot = rig;
        // Bullets fly along -X for 30 frames and end in the wall.
        fp::GameObject* wall = world.createObject("wall");
        wall->transform().setPosition(fp::Vec3(-kBulletStep * 30.0f, 10, 0));
        wall->addComponent<fp::BoxCollider>()->setSize(fp::Vec3(1, 40, 40));

        // Soldiers in rows in front of the post, within firing range, off the line of fire.
        const fp::Template* tracer = fp::content().findTemplate("Tracer");
        const fp::Template* healthBar = fp::content().findTemplate("HealthBar");
        fp::GameObject* container = world.createObject("units");
        container->setTag("npcNode");
        for (int i = 0; i < unitCount; ++i) {
            const float row = static_cast<float>(i / 40), column = static_cast<float>(i % 40);
            NpcCtr* npc = fpbench::addSoldier(world, &container->transform(),
                                              fp::Vec3(-40.0f + 2.0f * column, 0, 40.0f + 1.5f * row), states, tracer, 5);
            fp::GameObject* o = &npc->gameObject();
            npc->fireRateIndex = 4;  // short pauses, bursts of 3 to 6
            npc->uiView = healthBar;
            npc->targetNode = o;
            o->setActive(true);
        }
        rt->runFrame(kFrame);
        for (NpcCtr* npc : world.findComponents<NpcCtr>()) npc->doStrikeBack(true);
        post->doFire(1);
        // Fill the line of fire and let the units settle into their bursts.
        for (int i = 0; i < 300; ++i) rt->runFrame(kFrame);
    }

    int bulletsInFlight() const {
        int n = 0;
        for (bulletNormal* b : rt->world().findComponents<bulletNormal>())
            if (b->isMoveing) ++n;
        return n;
    }
    int tracersInFlight() const {
        int n = 0;
        for (bulletNpc* t : rt->world().findComponents<bulletNpc>())
            if (t->isMove) ++n;
        return n;
    }
};

/// What the bullets' rays meet, per ray: the tree nodes whose boxes are tested and the leaves reached (the
/// candidates for the exact shape test) in the query tree the casts walk, the nodes the same rays would test in
/// Bullet's broadphase trees (which the casts walked before), and the colliders hit.
struct RayCensus {
    struct Walk {
        double nodes = 0, leaves = 0;
    };
    Walk query, broadphase;
    double hits = 0;

    static void walk(const btDbvtNode* root, btVector3 from, btVector3 to, Walk& w) {
        if (!root) return;
        std::vector<const btDbvtNode*> stack{root};
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        // The box of a ray's segment is as tight as the ray itself for these rays along an axis.
        const btDbvtVolume segment = btDbvtVolume::FromMM(lo, hi);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            ++w.nodes;
            if (!Intersect(n->volume, segment)) continue;
            if (n->isleaf()) {
                ++w.leaves;
                continue;
            }
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
        }
    }

    explicit RayCensus(EnemyBattle& battle) {
        fp::PhysicsWorld& physics = fp::PhysicsWorld::current();
        auto& bullet = static_cast<btDbvtBroadphase&>(*physics.bulletWorld().getBroadphase());
        int rays = 0;
        for (bulletNormal* b : battle.rt->world().findComponents<bulletNormal>()) {
            if (!b->isMoveing) continue;
            const fp::Vec3 from = b->transform().position(), dir = -b->transform().right();
            const fp::Vec3 to = from + dir * (kBulletStep * 1.2f);
            const btVector3 btFrom(from.x, from.y, from.z), btTo(to.x, to.y, to.z);
            walk(physics.queryTree().m_root, btFrom, btTo, query);
            for (const btDbvt& tree : bullet.m_sets) walk(tree.m_root, btFrom, btTo, broadphase);
            hits += static_cast<double>(physics.raycastAll(from, dir, kBulletStep * 1.2f).size());
            ++rays;
        }
        if (rays == 0) return;
        for (Walk* w : {&query, &broadphase}) {
            w->nodes /= rays;
            w->leaves /= rays;
        }
        hits /= rays;
    }
};

void runBattle(benchmark::State& state, int units, int bullets) {
    EnemyBattle battle(units, bullets);
    if (!battle.post->canShoot1) state.SkipWithError("the gatling is not firing");
    const int32_t damageBefore = battle.post->beAttackedTimes;
    for (auto _ : state) battle.rt->runFrame(kFrame);
    state.counters["units"] = units;
    // Frame time per unit: the stress frame's should stay within 1.2x of the ordinary one's.
    state.counters["s_per_unit"] = benchmark::Counter(static_cast<double>(state.iterations()) * units,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bullets"] = battle.bulletsInFlight();
    state.counters["tracers"] = battle.tracersInFlight();
    state.counters["damage"] = battle.post->beAttackedTimes - damageBefore;
    const RayCensus census(battle);
    state.counters["colliders"] = static_cast<double>(fp::PhysicsWorld::current().colliderCount());
    state.counters["ray_nodes"] = census.query.nodes;
    state.counters["ray_leaves"] = census.query.leaves;
    state.counters["ray_nodes_broadphase"] = census.broadphase.nodes;
    state.counters["ray_hits"] = census.hits;
}

void BM_EnemyBattleFrame(benchmark::State& state) { runBattle(state, 60, 30); }
BENCHMARK(BM_EnemyBattleFrame)->Unit(benchmark::kMicrosecond);

// Goal: the cost per unit at 1 000 units within 1.2x of that at 60 (s_per_unit of the two cases).
// The stress frame has twice the battle's bullets per unit, and its 25 rows stand farther from the post on
// average than the battle's 2, so each tracer flies longer and more are in flight per unit; the cases below
// take those apart.
void BM_EnemyStressFrame(benchmark::State& state) { runBattle(state, 1000, 1000); }
BENCHMARK(BM_EnemyStressFrame)->Unit(benchmark::kMicrosecond);

// What grows with the number of units: the units alone (one bullet in flight), at both sizes, and the stress
// scene with the battle's half a bullet per unit.
void BM_EnemyFrameSplit(benchmark::State& state) {
    runBattle(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_EnemyFrameSplit)
    ->ArgNames({"units", "bullets"})
    ->Args({60, 1})
    ->Args({1000, 1})
    ->Args({1000, 500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
