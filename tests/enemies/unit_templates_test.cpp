// The shipped unit templates against the code that indexes them: each one sets up, takes hits, dies and clears
// its bar without a single message about a missing child, component or state.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "enemies/bullet_npc.h"
#include "enemies/triggle_ctr.h"
#include "enemies_fixture.h"

namespace enemiestest {
namespace {

class ShippedUnits : public EnemiesFixture {
protected:
    ShippedUnits() { shippedContent = true; }

    /// An instance of the shipped template `name` under the unit container at `position`, activated.
    fp::GameObject& spawn(const char* name, fp::Vec3 position = fp::Vec3(0, 0, 60)) {
        const fp::Template* t = findTemplate(name);
        fp::GameObject* o = t->instantiate(&units->transform(), position);
        frame();
        return *o;
    }
};

struct TemplateCase {
    const char* name;
    const char* unit;  // path of the unit in the template, "" for its root
    int32_t kind;
    int32_t category;
    int kills;  // kills reported: the unit and its task-target crew
};

class EveryTemplate : public ShippedUnits, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(EveryTemplate, SetsUpFightsAndDiesAsItsKindExpects) {
    const TemplateCase& c = GetParam();
    fp::GameObject& o = spawn(c.name);
    fp::Transform* at = *c.unit ? o.transform().find(c.unit) : &o.transform();
    ASSERT_NE(at, nullptr);
    NpcCtr* npc = at->gameObject().getComponent<NpcCtr>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->curNpcType, c.kind);
    ASSERT_NE(bar(*npc), nullptr);
    EXPECT_FALSE(barShown(*npc));
    EXPECT_GT(npc->selfValue, 0);
    runGameTime(2.5);  // turrets and crews take up the fight

    npc->underAttackReal(1, 1);
    EXPECT_TRUE(npc->isalive);
    EXPECT_TRUE(barShown(*npc));
    npc->underAttackReal(npc->NumberofInjuries, 1);
    EXPECT_FALSE(npc->isalive);
    EXPECT_EQ(post->numKilled, c.kills);
    EXPECT_GE(post->killInfos[static_cast<size_t>(c.category - 1)].killnum, 1);
    EXPECT_FALSE(npc->targetUI->activeSelf());
    runGameTime(2.5);
    EXPECT_EQ(npc->bloodUI.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryTemplate,
                         ::testing::Values(TemplateCase{"Soldier", "", 1, 1, 1},
                                           TemplateCase{"GangsterWithHostage", "Gangster", 7, 1, 1},
                                           TemplateCase{"FighterPlane", "", 2, 3, 1},
                                           TemplateCase{"BomberPlane", "", 4, 3, 1},
                                           TemplateCase{"Warship", "", 3, 2, 1},
                                           TemplateCase{"ArmedVehicle", "", 5, 3, 1},
                                           TemplateCase{"Canoe", "", 6, 3, 3}),
                         fptest::CaseName());

// Every wreck the player makes is charred: what stays of an aircraft, a vehicle or a canoe shows the post's charred
// material on each of its model's meshes (or its burnt shell over them), not the paint it had alive.
TEST_F(ShippedUnits, DestroyedMachinesAreCharred) {
    for (const char* name : {"FighterPlane", "BomberPlane", "ArmedVehicle", "Canoe"}) {
        SCOPED_TRACE(name);
        fp::GameObject& o = spawn(name);
        NpcCtr* npc = o.getComponent<NpcCtr>();
        ASSERT_NE(npc, nullptr);
        npc->underAttackReal(npc->NumberofInjuries, 1);
        ASSERT_FALSE(npc->isalive);
        fp::Transform* model = o.transform().find("Body");
        ASSERT_NE(model, nullptr);
        model = model->getChild(0);
        ASSERT_NE(model, nullptr);
        int meshes = 0;
        // The model and its pieces; the crew has its own looks.
        std::vector<fp::Transform*> pieces{model};
        for (fp::Transform* piece : model->children()) pieces.push_back(piece);
        for (fp::Transform* piece : pieces) {
            const auto* renderer = piece->gameObject().getComponent<fp::MeshRenderer>();
            if (!renderer || !piece->gameObject().activeInHierarchy()) continue;
            // An aircraft's whole model sits inside its burnt shell.
            if (piece == model && npc->planeBlack && npc->planeBlack->activeInHierarchy()) continue;
            ++meshes;
            EXPECT_EQ(renderer->material.get(), &charred) << piece->gameObject().name();
        }
        EXPECT_GT(meshes, 0) << "no mesh on the wreck";
    }
}

TEST_F(ShippedUnits, ASoldiersAlertZonesFlankItWithoutShieldingItsBodyOrHead) {
    fp::GameObject& o = spawn("Soldier");
    NpcCtr* npc = o.getComponent<NpcCtr>();
    fp::PhysicsWorld& physics = fp::PhysicsWorld::current();
    struct Ray {
        fp::Vec3 at;
        const char* hits;  // object that the ray from the post meets first
    };
    const Ray rays[] = {{fp::Vec3(0, 0.9f, 60), "Soldier"}, {fp::Vec3(0, 1.62f, 60), "Head"},
                        {fp::Vec3(1.4f, 1, 60), "Right"}, {fp::Vec3(-1.4f, 1, 60), "Left"}};
    for (const Ray& r : rays) {
        fp::RaycastHit hit;
        ASSERT_TRUE(physics.raycast(fp::Vec3(0, 1, 0), r.at - fp::Vec3(0, 1, 0), 200, hit)) << r.hits;
        EXPECT_EQ(hit.collider->gameObject().name(), r.hits);
    }
    // A near miss alerts the soldier; a head shot hurts it.
    o.transform().find("AlertZones/Right")->gameObject().getComponent<TriggleCtr>()->underAttack(10, 1);
    EXPECT_TRUE(npc->isDoStrikeBack);
    EXPECT_EQ(npc->underAttackTimes, 0);
    o.transform().find("Head")->gameObject().getComponent<TriggleCtr>()->underAttack(10, 1);
    EXPECT_EQ(npc->underAttackTimes, 10);
}

// A soldier's alert zones go with it when it dies: left standing, they would catch every shot at a soldier
// behind the body, and a wave could never be finished.
TEST_F(ShippedUnits, ADeadSoldiersAlertZonesNoLongerCatchShotsAtTheOneBehindIt) {
    fp::GameObject& front = spawn("Soldier");
    fp::GameObject& behind = spawn("Soldier", fp::Vec3(-2.8f, 0, 120));
    fp::PhysicsWorld& physics = fp::PhysicsWorld::current();
    const fp::Vec3 from(0, 1, 0);
    const fp::Vec3 toBehind = fp::Vec3(-2.8f, 0.9f, 120) - from;
    fp::RaycastHit hit;
    ASSERT_TRUE(physics.raycast(from, toBehind, 200, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Left");
    NpcCtr* npc = front.getComponent<NpcCtr>();
    npc->underAttackReal(npc->NumberofInjuries, 1);
    ASSERT_FALSE(npc->isalive);
    frame();
    ASSERT_TRUE(physics.raycast(from, toBehind, 200, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &behind);
}

TEST_F(ShippedUnits, ASoldierFiresTracersThatReachThePost) {
    fp::GameObject& o = spawn("Soldier");
    o.getComponent<NpcCtr>()->doStrikeBack(true);
    runGameTime(0.6);
    const auto tracers = rt->world().findComponents<bulletNpc>();
    ASSERT_EQ(tracers.size(), 1u);
    fp::Ref<fp::GameObject> tracer(&tracers[0]->gameObject());
    runGameTime(1.0);  // 60 units at 80 a second
    EXPECT_FALSE(tracer);
    EXPECT_EQ(post->beAttackedTimes, 20);
}

TEST_F(ShippedUnits, TheGangstersHostageCowersWhenTheGangsterDies) {
    fp::GameObject& group = spawn("GangsterWithHostage");
    NpcCtr* gangster = group.transform().getChild(0)->gameObject().getComponent<NpcCtr>();
    NpcCtr* hostage = group.transform().getChild(1)->gameObject().getComponent<NpcCtr>();
    EXPECT_FALSE(hostage->canBeTarget());
    gangster->beWrecked();
    EXPECT_EQ(hostage->gameObject().getComponent<fp::Animator>()->currentStateName(), "haipa");
    EXPECT_TRUE(hostage->isalive);
    hostage->underAttackReal(1, 1);
    EXPECT_EQ(gd().GameState.value(), EmployeeState::Death);
}

TEST_F(ShippedUnits, ACanoesArmedCrewOpensFireOnItsOwnAndRidesWithIt) {
    fp::GameObject& canoe = spawn("Canoe");
    runGameTime(2.1);
    fp::Transform* crew = canoe.transform().find("Body/Hull/Crew");
    ASSERT_EQ(crew->childCount(), 2);
    for (fp::Transform* member : crew->children()) {
        NpcCtr* soldier = member->gameObject().getComponent<NpcCtr>();
        EXPECT_TRUE(soldier->isDoStrikeBack);
        // Never pinned: a moving canoe carries its crew along.
        const fp::Vec3 before = member->position();
        canoe.transform().setPosition(canoe.transform().position() + fp::Vec3(3, 0, 0));
        frame();
        EXPECT_NEAR(member->position().x - before.x, 3.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace enemiestest
