// Ray casts through our physics layer against the same casts on raw Bullet, in one world of 500 colliders.
// Goal: our layer costs at most 1.2 times raw Bullet per cast.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/core/runtime.h"

namespace {

constexpr int kColliders = 500;
constexpr int kRays = 1000;
constexpr float kRayLength = 100;

struct Ray {
    fp::Vec3 origin, direction;
};

/// One runtime for the whole run: boxes, spheres and capsules scattered over 100 x 20 x 100 units.
struct Scene {
    fp::Runtime rt;
    std::vector<Ray> rays;
    std::vector<fp::GameObject*> objects;

    Scene() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-50, 50), height(-10, 10), size(0.5f, 3), angle(0, 360);
        for (int i = 0; i < kColliders; ++i) {
            std::string name = "c";
            name += std::to_string(i);
            fp::GameObject* o = rt.world().createObject(name);
            o->transform().setPosition({across(rng), height(rng), across(rng)});
            o->transform().setEulerAngles({angle(rng), angle(rng), angle(rng)});
            switch (i % 3) {
            case 0:
                o->addComponent<fp::BoxCollider>()->setSize({size(rng), size(rng), size(rng)});
                break;
            case 1:
                o->addComponent<fp::SphereCollider>()->setRadius(size(rng) / 2);
                break;
            default: {
                auto* c = o->addComponent<fp::CapsuleCollider>();
                c->setRadius(size(rng) / 4);
                c->setHeight(size(rng) * 1.5f);
                c->setDirection(i % 2 ? 1 : 2);
            }
            }
            objects.push_back(o);
        }
        std::uniform_real_distribution<float> unit(-1, 1);
        for (int i = 0; i < kRays; ++i) {
            fp::Vec3 d(unit(rng), unit(rng) * 0.3f, unit(rng));
            rays.push_back({{across(rng) * 1.2f, height(rng), across(rng) * 1.2f}, glm::normalize(d)});
        }
        fp::PhysicsWorld::current().syncTransforms();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_RaycastOurLayer(benchmark::State& state) {
    Scene& s = scene();
    fp::PhysicsWorld& physics = fp::PhysicsWorld::current();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            fp::RaycastHit hit;
            if (physics.raycast(r.origin, r.direction, kRayLength, hit)) ++hits;
            benchmark::DoNotOptimize(hit);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["hits_per_1000"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastOurLayer)->Unit(benchmark::kMicrosecond);

void BM_RaycastRawBullet(benchmark::State& state) {
    Scene& s = scene();
    btDiscreteDynamicsWorld& world = fp::PhysicsWorld::current().bulletWorld();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            fp::Vec3 end = r.origin + r.direction * kRayLength;
            btVector3 to(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world.rayTest(from, to, callback);
            if (callback.hasHit()) ++hits;
            benchmark::DoNotOptimize(callback.m_hitPointWorld);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["hits_per_1000"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastRawBullet)->Unit(benchmark::kMicrosecond);

// The game moves things between casts (bullets, units on paths): each cast then first pushes what changed.
void BM_RaycastAfterEachMove(benchmark::State& state) {
    Scene& s = scene();
    fp::PhysicsWorld& physics = fp::PhysicsWorld::current();
    fp::Transform& mover = s.objects[0]->transform();
    fp::Vec3 home = mover.position();
    int i = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            mover.setPosition(home + fp::Vec3(0, static_cast<float>(++i & 1), 0));
            fp::RaycastHit hit;
            benchmark::DoNotOptimize(physics.raycast(r.origin, r.direction, kRayLength, hit));
        }
    }
    mover.setPosition(home);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RaycastAfterEachMove)->Unit(benchmark::kMicrosecond);

// Things that go far between casts (spawned, placed anew, fast): each cast first moves one collider's leaf in the
// query tree, and every so many such moves rebuild the tree.
void BM_RaycastAfterEachJump(benchmark::State& state) {
    Scene& s = scene();
    fp::PhysicsWorld& physics = fp::PhysicsWorld::current();
    std::vector<fp::Vec3> homes;
    for (fp::GameObject* o : s.objects) homes.push_back(o->transform().position());
    size_t i = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            ++i;
            // Each collider in turn goes to where another one stands (another one on each pass), so the scene's
            // spread stays the same.
            s.objects[i % kColliders]->transform().setPosition(homes[(i * 7 + i / kColliders) % kColliders] +
                                                               fp::Vec3(0, 1, 0));
            fp::RaycastHit hit;
            benchmark::DoNotOptimize(physics.raycast(r.origin, r.direction, kRayLength, hit));
        }
    }
    for (size_t k = 0; k < homes.size(); ++k) s.objects[k]->transform().setPosition(homes[k]);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RaycastAfterEachJump)->Unit(benchmark::kMicrosecond);

// One fixed step of the world with nothing moving, and with every collider moved.
void BM_FixedStep(benchmark::State& state) {
    Scene& s = scene();
    fp::PhysicsWorld& physics = fp::PhysicsWorld::current();
    const bool moveAll = state.range(0) != 0;
    float wobble = 0;
    for (auto _ : state) {
        if (moveAll) {
            wobble = wobble == 0 ? 0.01f : 0;
            for (fp::GameObject* o : s.objects)
                o->transform().translate({0, wobble == 0 ? -0.01f : 0.01f, 0}, fp::Space::World);
        }
        physics.fixedStep(fp::Clock::kFixedStep);
    }
}
BENCHMARK(BM_FixedStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
