// The ground sight: where the view line meets the weapon's ground height, the parked marker, its scale and the
// focus point of the scoped weapons.
#include <gtest/gtest.h>

#include "battle/sight_fixed.h"
#include "state/game_data.h"
#include "state/state_fixture.h"

namespace firepost::testing {
namespace {

// Checks the crossing formula on plain points, then drives a sight through physics steps on a
// small hierarchy built in code. The rig and its aim child hang two levels below a top object, and
// the marker hangs below a separate ground object, so the view line runs from rig to aim while the
// marker's local height depends on where the ground stands. Tests move these objects, call step()
// and read the positions back. The outcome also depends on the battle state and weapon kind in the
// GameData singleton, which the fixture sets before each test body.
TEST(SightFixedCross, MeetsTheHeightAlongTheLineOrNotAtAll) {
    struct Case {
        fp::Vec3 from, toward;
        float h;
        std::optional<fp::Vec3> expected;
    };
    // In the last row the line drops 1 for every 1 along x, so from height 5 it reaches height 1
    // after four such steps, at (6, 1, 0).
    const Case cases[] = {
        {{0, 10, 0}, {0, 9, 1}, 0, fp::Vec3(0, 0, 10)},
        {{0, 10, 0}, {0, 11, 1}, 0, fp::Vec3(0, 0, -10)},  // looking up: the crossing lies behind
        {{0, 10, 0}, {0, 10, 1}, 0, std::nullopt},         // level line
        {{0, 10, 0}, {0, 10, 0}, 0, std::nullopt},         // no direction
        {{2, 5, 0}, {3, 4, 0}, 1, fp::Vec3(6, 1, 0)},
    };
    for (const Case& c : cases) {
        const auto got = SightFixed::crossHeight(c.from, c.toward, c.h);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_NEAR(glm::distance(*got, *c.expected), 0, 1e-4);
        }
    }
}

class SightFixedTest : public StateFixture {
protected:
    SightFixedTest() {
        fp::World& w = runtime_.world();
        top_ = w.createObject("Top");
        fp::GameObject* middle = w.createObject("Middle", &top_->transform());
        rig_ = w.createObject("SightRig", &middle->transform());
        rig_->transform().setPosition(fp::Vec3(0, 10, 0));
        aim_ = w.createObject("Aim", &rig_->transform());
        ground_ = w.createObject("Ground");
        marker_ = w.createObject("Marker", &ground_->transform());
        // The three share one name, so only their order under the marker tells them apart; each
        // gets a scale of its own.
        for (int i = 0; i < 3; ++i) parts_[i] = w.createObject("Part", &marker_->transform());
        inner_ = w.createObject("Inner", &parts_[2]->transform());
        sight_ = rig_->addComponent<SightFixed>();
        sight_->sightNode = marker_;
        // Indexed by weapon kind minus one: kind 1 uses 0, kind 2 uses -2, and kind 7 has no
        // entry.
        sight_->fixedHeight = {0, -2, 0, 0};
        GameData::instance().GameState = EmployeeState::Playing;
        GameData::instance().nextLevelArmsType = 1;
    }
    /// Frames until at least one physics step has run (the sight works on physics steps).
    void step() { runtime_.runFor(fp::Clock::kFixedStep + 0.001); }
    fp::GameObject *top_, *rig_, *aim_, *ground_, *marker_, *inner_;
    fp::GameObject* parts_[3];
    SightFixed* sight_;
};

TEST_F(SightFixedTest, MarkerSitsWhereTheAimMeetsTheGroundAndScalesWithItsDepth) {
    ground_->transform().setPosition(fp::Vec3(0, 110, 0));  // the marker's local height becomes -110
    aim_->transform().setPosition(fp::Vec3(0, 9, 1));
    step();
    EXPECT_NEAR(glm::distance(marker_->transform().position(), fp::Vec3(0, 0, 10)), 0, 1e-3);
    EXPECT_NEAR(parts_[0]->transform().localScale().x, 5, 1e-5);
    EXPECT_NEAR(parts_[1]->transform().localScale().x, 1, 1e-5);
    EXPECT_NEAR(parts_[2]->transform().localScale().x, -8, 1e-5);
    EXPECT_NEAR(inner_->transform().localScale().x, -0.35, 1e-5);
}

TEST_F(SightFixedTest, MarkerIsParkedWhenItWouldLieAboveItsParentOrTooDeep) {
    for (float groundY : {-5.0f, 5000.0f}) {
        SCOPED_TRACE(groundY);
        ground_->transform().setPosition(fp::Vec3(0, groundY, 0));
        // The line crosses height 0 at (0, 0, -10), so the ground alone decides the local height:
        // 5 for a ground at -5, which is above the parent, and -5000 for a ground at 5000, which
        // is too deep.
        aim_->transform().setPosition(fp::Vec3(0, 11, 1));
        step();
        EXPECT_EQ(marker_->transform().localPosition(), fp::Vec3(0, -4000, 0));
    }
}

TEST_F(SightFixedTest, NothingMovesOutsidePlayOrWithoutAHeightForTheWeapon) {
    ground_->transform().setPosition(fp::Vec3(0, 110, 0));
    aim_->transform().setPosition(fp::Vec3(0, 9, 1));
    // Kind 1 still has a height here, so the pause alone must hold the marker still. An update
    // would give it the local position (0, -110, 10), and parking would give a height of -4000.
    GameData::instance().GameState = EmployeeState::Pause;
    step();
    EXPECT_EQ(marker_->transform().localPosition(), fp::Vec3(0, 0, 0));
    GameData::instance().GameState = EmployeeState::Playing;
    GameData::instance().nextLevelArmsType = 7;
    step();
    EXPECT_EQ(marker_->transform().localPosition(), fp::Vec3(0, 0, 0));
    EXPECT_TRUE(logged("no fixedHeight for weapon kind 7"));
}

TEST_F(SightFixedTest, ScopedWeaponsPlaceTheFocusPointAndTurnTheRigTowardIt) {
    fp::World& w = runtime_.world();
    fp::GameObject* camera = w.createObject("Camera");
    camera->transform().setPosition(fp::Vec3(0, 10, 0));
    // Takes child position 0 of the camera, which puts Direction at 1 and Focus at 2.
    w.createObject("C0", &camera->transform());
    fp::GameObject* direction = w.createObject("Direction", &camera->transform());
    fp::GameObject* focus = w.createObject("Focus", &camera->transform());
    sight_->mCamera = camera;
    GameData::instance().nextLevelArmsType = 2;
    direction->transform().setLocalPosition(fp::Vec3(0, -1, 1));
    step();
    EXPECT_NEAR(glm::distance(focus->transform().position(), fp::Vec3(0, -2, 12)), 0, 1e-3);
    // The turn is measured from the top object's own position, the origin, and not from the rig at
    // height 10.
    EXPECT_NEAR(glm::distance(top_->transform().forward(), glm::normalize(fp::Vec3(0, -2, 12) - fp::Vec3(0, 0, 0))),
                0, 1e-3);
    // Behind the camera the line never reaches the ground ahead: the point goes far ahead instead.
    direction->transform().setLocalPosition(fp::Vec3(0, -1, -1));
    // The line does meet height -2, at (0, -2, -12), so it is the side of the camera that rules
    // this point out, not a missing crossing.
    step();
    EXPECT_EQ(focus->transform().localPosition(), fp::Vec3(0, 0, 1000));
}

}  // namespace
}  // namespace firepost::testing
