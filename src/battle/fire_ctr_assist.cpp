// The firing post: the assist missile strike (one homing missile from each launch point at each of the nearest
// targets) and the aim probe switch.
#include <algorithm>
#include <string>

#include "battle/fire_ctr.h"
#include "battle/fire_ctr_internal.h"
#include "enemies/npc_ctr.h"
#include "enemies/other_ctr.h"
#include "platform/physics/collider.h"
#include "platform/content/content.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "weapons/gun_shoot.h"
#include "weapons/missile_auto.h"

namespace firepost {

using namespace battle_detail;

void FireCtr::setAimTrigger(bool on) const {
    fp::GameObject* node = gunNode.get();
    if (!node) return;
    if (fp::CapsuleCollider* probe = node->getComponent<fp::CapsuleCollider>()) probe->setEnabled(on);
}

fp::GameObject* FireCtr::spawnAssistMissile(fp::GameObject& launch) {
    const fp::Template* missile = Missile.get();
    if (!missile) {
        fp::logError("battle: the firing post '" + gameObject().name() + "' has no Missile template; no assist strike");
        return nullptr;
    }
    const GunShoot* rig = gunshoot.get();
    fp::GameObject* parent = rig ? rig->bulletParent.get() : nullptr;
    return missile->instantiate(parent ? &parent->transform() : nullptr, launch.transform().position(),
                                launch.transform().rotation());
}

bool FireCtr::canShowAssistWeapon() const { return !MissileAutoFireNode.empty() && showAssistWeapon; }

void FireCtr::startMissileFire() { startCoroutine(startFireMissileAuto()); }

void FireCtr::findAllNpcObject() {
    const fp::World& world = gameObject().world();
    auto collect = [&world](std::vector<fp::Ref<fp::GameObject>>& out, std::string_view tag) {
        out.clear();
        for (fp::GameObject* o : world.findGameObjectsWithTag(tag)) out.emplace_back(o);
    };
    collect(planeArr, "plane");
    collect(npcArr, "man");
    collect(buildingArr, "buildings");
}

void FireCtr::CountDistacne() {
    knifeDic.clear();
    KnifeList.clear();
    fp::GameObject* muzzle = childAt(gunNode.get(), {1});
    if (!muzzle) {
        fp::logError("battle: the gun node has no muzzle point (child 1); the assist strike finds no target");
        return;
    }
    const fp::Vec3 from = muzzle->transform().position();
    // The first object found at a distance keeps it: planes, then people, then buildings. The list and the map
    // take the same distances, so the map's answer says whether the list holds d already.
    auto add = [&](fp::GameObject& o) {
        const float d = glm::distance(from, o.transform().position());
        if (knifeDic.emplace(d, &o).second) KnifeList.push_back(d);
    };
    for (const auto* list : {&planeArr, &npcArr})
        for (const fp::Ref<fp::GameObject>& ref : *list)
            if (fp::GameObject* o = ref.get())
                if (const NpcCtr* npc = o->getComponent<NpcCtr>(); npc && npc->canBeTarget()) add(*o);
    for (const fp::Ref<fp::GameObject>& ref : buildingArr)
        if (fp::GameObject* o = ref.get())
            if (const OtherCtr* prop = o->getComponent<OtherCtr>(); prop && prop->canBeTarget()) add(*o);
    std::sort(KnifeList.begin(), KnifeList.end());
}

fp::Co FireCtr::startFireMissileAuto() {
    findAllNpcObject();
    CountDistacne();
    const size_t n = std::min(MissileAutoFireNode.size(), KnifeList.size());
    for (size_t i = 0; i < n; ++i) {
        fp::GameObject* target = knifeDic[KnifeList[i]].get();
        fp::GameObject* launch = MissileAutoFireNode[i].get();
        fp::GameObject* missile = target && launch ? spawnAssistMissile(*launch) : nullptr;
        fp::GameObject* homing = childAt(missile, {0});
        if (MissileAuto* guide = homing ? homing->getComponent<MissileAuto>() : nullptr)
            guide->startFire(target->transform());
        else if (missile)
            fp::logError("battle: the assist missile template has no MissileAuto at child 0; it flies nowhere");
        co_await fp::waitSeconds(0.1);
    }
}

}  // namespace firepost
