// Pieces the battle benchmarks share: a headless runtime over a fixture folder with the battle in play, and a
// soldier that survives every hit.
#pragma once

#include <memory>

#include "bench_content_folder.h"
#include "enemies/npc_ctr.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "state/game_data.h"

namespace fpbench {

/// A runtime over `files` stepping `frame` seconds, logging errors only, with the battle state Playing.
inline std::unique_ptr<fp::Runtime> makeBattleRuntime(const TempFolder& files, double frame) {
    fp::RuntimeConfig config;
    config.contentDir = files.dir();
    config.fixedFrameTime = frame;
    auto rt = std::make_unique<fp::Runtime>(config);
    rt->log().setThreshold(fp::LogLevel::Error);
    firepost::GameData::instance().GameState = firepost::EmployeeState::Playing;
    return rt;
}

/// A soldier task target at `position` under `parent`, built inactive (the caller sets more fields, then
/// activates it): capsule, audio source, animator over `states`, `parts` children, muzzle at child 1.
inline firepost::NpcCtr* addSoldier(fp::World& world, fp::Transform* parent, fp::Vec3 position,
                                    fp::AnimatorController& states, const fp::Template* tracer, int parts) {
    fp::GameObject* o = world.createObject("soldier", parent);
    o->setActive(false);
    o->setTag("man");
    o->transform().setPosition(position);
    o->addComponent<fp::CapsuleCollider>();
    o->addComponent<fp::AudioSource>();
    o->addComponent<fp::Animator>()->controller = &states;
    for (int c = 0; c < parts; ++c) world.createObject("part", &o->transform());
    auto* npc = o->addComponent<firepost::NpcCtr>();
    npc->isTaskTarget = true;
    npc->NumberofInjuries = 1 << 30;
    npc->shootNode = &o->transform().getChild(1)->gameObject();
    npc->bulletObject = tracer;
    return npc;
}

}  // namespace fpbench
