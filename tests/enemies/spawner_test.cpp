// Spawners and unit groups over a wave: when they release, what they clone and how often, their kill counts
// against the quota, and the group's guide arrow retiring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/refresh_ctr.h"
#include "enemies/refresh_ctr_global.h"
#include "enemies/ship_move_ctr.h"
#include "enemies_fixture.h"
#include "ui_common/ui_guide_manager.h"

namespace enemiestest {
namespace {

class Spawners : public EnemiesFixture {
protected:
    void SetUp() override {
        EnemiesFixture::SetUp();
        gd().isGameReady = true;
        gd().curWaveNum = 1;
    }

    /// A spawner under the unit container whose child 0 holds `batches` templates of `perBatch` soldiers each.
    refreshCtr& spawner(int batches, int perBatch) {
        fp::GameObject& o = object("Spawner", units);
        spawnerObject = &o;
        fp::GameObject& holder = object("Templates", &o);
        for (int b = 0; b < batches; ++b) {
            fp::GameObject& batch = object("Batch" + std::to_string(b), &holder);
            for (int i = 0; i < perBatch; ++i) {
                NpcCtr& s = unit(NpcCtr::kSoldier, fp::Vec3(static_cast<float>(i), 0, 50), &batch);
                s.refreshNode = &o;
                s.gameObject().setActive(true);  // wakes with its clone
            }
        }
        return *o.addComponent<refreshCtr>();
    }
    /// Names of the clones the spawner has made so far, in order.
    std::vector<std::string> clones() const {
        std::vector<std::string> out;
        for (fp::Transform* c : spawnerObject->transform().children())
            if (c->gameObject().name() != "Templates") out.push_back(c->gameObject().name());
        return out;
    }
    void killClone(int i) {
        int seen = 0;
        for (fp::Transform* c : spawnerObject->transform().children()) {
            if (c->gameObject().name() == "Templates") continue;
            if (seen++ != i) continue;
            for (NpcCtr* u : c->gameObject().getComponentsInChildren<NpcCtr>()) u->beWrecked();
        }
    }
    fp::GameObject* spawnerObject = nullptr;
};

TEST_F(Spawners, TheIntervalIsTwoSecondsItsOnlyEntryOrARandomValueBetweenTheFirstTwo) {
    EXPECT_EQ(refreshInterval({}), 2);
    EXPECT_EQ(refreshInterval({3}), 3);
    for (int i = 0; i < 50; ++i) {
        const float t = refreshInterval({2, 5, 9});
        EXPECT_GE(t, 2);
        EXPECT_LE(t, 5);
    }
}

TEST_F(Spawners, ATemplateCountsItsDirectChildrenAndAGroupAsItsMembers) {
    fp::GameObject& batch = object("Batch");
    object("Soldier1", &batch);
    object("Soldier2", &batch);
    fp::GameObject& group = object("Group", &batch);
    group.addComponent<ShipMoveCtr>();
    for (int i = 0; i < 4; ++i) object("Boat", &group);
    EXPECT_EQ(unitsInTemplate(batch), 6);
}

TEST_F(Spawners, ATimedSpawnerCyclesItsTemplatesAtItsIntervalUntilItsCountIsUsed) {
    refreshCtr& s = spawner(3, 1);
    s.refreshType = kRefreshTimed;
    s.firstRefreshTime = 1;
    s.refreshTime = {3};
    s.refershNum = 5;
    frame();
    EXPECT_FALSE(s.refreshObj->activeSelf());  // the templates never act
    runUntil(0.95);
    EXPECT_TRUE(clones().empty());
    runUntil(1.05);
    EXPECT_EQ(clones().size(), 1u);
    runUntil(3.95);
    EXPECT_EQ(clones().size(), 1u);
    runUntil(13.5);
    EXPECT_EQ(clones(), (std::vector<std::string>{"Batch0", "Batch1", "Batch2", "Batch0", "Batch1"}));
    runGameTime(10);
    EXPECT_EQ(clones().size(), 5u);
    EXPECT_EQ(s.refershNum, 0);
    // Clones fight: their units are set up.
    for (NpcCtr* u : spawnerObject->getComponentsInChildren<NpcCtr>()) EXPECT_TRUE(u->isalive);
}

TEST_F(Spawners, AKillSpawnerWaitsForItsBatchToDieThenTheIntervalAndCountsTowardTheQuota) {
    refreshCtr& s = spawner(1, 2);
    s.refershNum = 2;
    s.refreshTime = {1.5f};
    frame();
    runGameTime(1.1);
    ASSERT_EQ(clones().size(), 1u);
    EXPECT_EQ(s.killNum, 2);
    EXPECT_TRUE(s.isRefreshClock);
    runGameTime(5);
    EXPECT_EQ(clones().size(), 1u);  // no kills, no spawn
    killClone(0);
    EXPECT_EQ(s.curKillNumInRefresh, 2);
    EXPECT_EQ(post->numKilled, 2);
    runGameTime(1.4);
    EXPECT_EQ(clones().size(), 1u);
    runGameTime(0.2);
    EXPECT_EQ(clones().size(), 2u);
    EXPECT_EQ(s.curKillNumInRefresh, 0);
    EXPECT_FALSE(s.isRefreshClock);  // the last spawn arms nothing
    killClone(1);
    runGameTime(5);
    EXPECT_EQ(clones().size(), 2u);
    EXPECT_EQ(post->numKilled, 4);
}

TEST_F(Spawners, ALaterWaveOrTheFirstTapHoldsTheFirstSpawnBack) {
    refreshCtr& later = spawner(1, 1);
    later.waveNeedShow = 2;
    later.firstRefreshTime = 0.5f;
    frame();
    runGameTime(3);
    EXPECT_TRUE(clones().empty());
    gd().curWaveNum = 2;
    runGameTime(0.45);
    EXPECT_TRUE(clones().empty());
    runGameTime(0.1);
    EXPECT_EQ(clones().size(), 1u);

    refreshCtr& tap = spawner(1, 1);
    tap.isRefreshDelayS = true;
    tap.firstRefreshTime = 0;
    post->isGameClickFirst = true;
    runGameTime(2);
    EXPECT_TRUE(clones().empty());
    post->isGameClickFirst = false;
    runGameTime(0.1);
    EXPECT_EQ(clones().size(), 1u);
}

TEST_F(Spawners, BadValuesAreNamedOnceAndTheBattleGoesOn) {
    expectProblems = true;
    fp::GameObject& empty = object("EmptySpawner", units);
    empty.addComponent<refreshCtr>();
    refreshCtr& negative = spawner(1, 1);
    negative.firstRefreshTime = -4;
    negative.refershNum = 0;
    frame();
    runGameTime(0.1);
    EXPECT_EQ(clones().size(), 1u);  // at once, and only once
    runGameTime(5);
    EXPECT_EQ(clones().size(), 1u);
    EXPECT_TRUE(errors->contains("'EmptySpawner' has no child 0 holding its templates"));
    EXPECT_TRUE(errors->contains("negative firstRefreshTime"));
    EXPECT_EQ(errors->messages.size(), 2u) << errors->joined();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("refershNum 0"), std::string::npos);

    fp::GameObject& global = object("RandomSpawner", units);
    global.addComponent<refreshCtrGlobal>();
    runGameTime(2);
    EXPECT_TRUE(errors->contains("'RandomSpawner' has no templates in refreshObj"));
}

TEST_F(Spawners, ARandomSpawnerPicksItsTemplatesAndItsWarshipsReportTheirKillsToIt) {
    files.write("templates/Boat.json", R"json({"children": [{"name": "ship", "tag": "plane",
        "components": [{"type": "NpcCtr", "fields": {"curNpcType": 3, "isTaskTarget": true, "NumberofInjuries": 1}}]}]})json");
    fp::GameObject& o = object("RandomSpawner", units);
    auto* s = o.addComponent<refreshCtrGlobal>();
    s->refreshObj = {findTemplate("Boat")};
    s->isKillNumAuto = true;
    s->refershNum = 2;
    s->refreshTime = {0.5f};
    expectProblems = true;  // a bare warship lacks its turret and wreck
    frame();
    runGameTime(1.1);
    ASSERT_EQ(o.transform().childCount(), 1);
    EXPECT_EQ(s->killNum, 1);
    NpcCtr* ship = o.getComponentInChildren<NpcCtr>();
    EXPECT_EQ(ship->refreshNode.get(), &o);
    ship->underAttackReal(5, 1);
    EXPECT_EQ(s->curKillNumInRefresh, 1);
    runGameTime(0.6);
    EXPECT_EQ(o.transform().childCount(), 2);
}

TEST_F(Spawners, AGroupRetiresItsArrowWhenItsUnitsAreDeadOrItsWaveIsOver) {
    struct Case {
        int groupWave;
        bool killAll;
        int wave;
        bool retired;
    };
    for (const Case& c : {Case{1, false, 1, false}, Case{1, true, 1, true}, Case{1, false, 2, true},
                          Case{2, true, 1, false}}) {
        fp::GameObject& g = object("Group", units);
        auto* group = g.addComponent<ShipMoveCtr>();
        group->waveNeedShow = c.groupWave;
        auto* guide = g.addComponent<UIGuideManager>();
        NpcCtr& a = unit(NpcCtr::kSoldier, fp::Vec3(0, 0, 50), &g);
        NpcCtr& b = unit(NpcCtr::kSoldier, fp::Vec3(2, 0, 50), &g);
        gd().curWaveNum = 1;
        activate(a);
        activate(b);
        if (c.killAll) {
            a.beWrecked();
            b.beWrecked();
        }
        gd().curWaveNum = c.wave;
        frame();
        EXPECT_EQ(!group->isShow, c.retired) << c.groupWave << c.killAll << c.wave;
        EXPECT_EQ(!guide->enabled(), c.retired) << c.groupWave << c.killAll << c.wave;
        rt->world().destroy(&g);
        frame();
    }
    // A group without units counts as all dead.
    auto* empty = object("Empty", units).addComponent<ShipMoveCtr>();
    frame();
    EXPECT_FALSE(empty->isShow);
}

}  // namespace
}  // namespace enemiestest
