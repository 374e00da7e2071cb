/*
 * Checks the shared clip table and the sound player in a real runtime: which object is registered
 * as the instance, what a lookup answers for a missing slot and how play requests turn into
 * voices. The fixture builds the objects and collects error messages. Tests call runFrame to let
 * players start and destroyed objects go, then read the registered instance, the errors or the
 * audio system's record of started voices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "ui_common/audio_clips_source.h"
#include "ui_common/audio_manager.h"

namespace firepost {
namespace {

fp::AudioClip makeClip(std::string name) {
    fp::AudioClip c;
    c.name = std::move(name);
    c.length = 1;
    return c;
}

class AudioTablesTest : public ::testing::Test {
protected:
    // Declared before the runtime, which logs into it until it ends.
    std::vector<std::string> errors;
    // Tables and players are given the addresses of these clips, so they also stand before the
    // runtime and outlive it.
    fp::AudioClip hitShadi = makeClip("hit_shadi"), hitTong = makeClip("hit_tong"), approach = makeClip("approach");
    fp::Runtime rt;

    void SetUp() override {
        rt.log().setSink([this](fp::LogLevel level, std::string_view m) {
            if (level >= fp::LogLevel::Error) errors.emplace_back(m);
        });
    }

    AudioClipsSource* makeTable(const std::string& name, std::vector<const fp::AudioClip*> clips) {
        // Built inactive so the clips are in place when the table wakes, as a loaded scene has them.
        fp::GameObject* o = rt.world().createObject(name);
        o->setActive(false);
        auto* table = o->addComponent<AudioClipsSource>();
        for (const fp::AudioClip* c : clips) table->droneClips.emplace_back(c);
        o->setActive(true);
        return table;
    }
    // The source is added first, so it is in place by the time the player looks for one.
    AudioManager* makePlayer(const std::string& name) {
        fp::GameObject* o = rt.world().createObject(name);
        o->addComponent<fp::AudioSource>();
        return o->addComponent<AudioManager>();
    }
    const std::vector<fp::AudioRecord>& voices() { return rt.system<fp::AudioSystem>().recording()->starts(); }
};

TEST_F(AudioTablesTest, FirstLiveTableStaysRegisteredAndADestroyedOneIsReplacedByTheNextToWake) {
    EXPECT_EQ(AudioClipsSource::instance(), nullptr);
    AudioClipsSource* first = makeTable("first", {&hitShadi});
    AudioClipsSource* second = makeTable("second", {&hitTong});
    EXPECT_EQ(AudioClipsSource::instance(), first);

    rt.world().destroy(&first->gameObject());
    rt.runFrame();
    // Destroyed with its scene: absent, and the one that woke earlier is not promoted.
    EXPECT_EQ(AudioClipsSource::instance(), nullptr);
    AudioClipsSource* third = makeTable("third", {&approach});
    // The place was empty when this table woke, so it registers; the second one woke while the
    // first still held it.
    EXPECT_EQ(AudioClipsSource::instance(), third);
    EXPECT_NE(AudioClipsSource::instance(), second);
}

// Slot 1 exists but is null, 2 and 12 lie past the end of the two-entry table and -1 before its
// start. Each is asked for twice, so eight failed lookups must leave four errors.
TEST_F(AudioTablesTest, ClipLookupAnswersNullForMissingSlotsAndLogsEachSlotOnce) {
    makeTable("table", {&hitShadi, nullptr});
    EXPECT_EQ(AudioClipsSource::sharedClip(0), &hitShadi);
    struct Case {
        int index;
    };
    for (Case c : std::vector<Case>{{1}, {2}, {-1}, {12}}) {
        EXPECT_EQ(AudioClipsSource::sharedClip(c.index), nullptr) << c.index;
        EXPECT_EQ(AudioClipsSource::sharedClip(c.index), nullptr) << c.index;
    }
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("slot 1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("droneClips"), std::string::npos) << errors[0];
}

TEST_F(AudioTablesTest, SharedClipWithoutATableIsNullAndSaysSo) {
    // No table exists in this test, so the single error names the missing type, not a slot.
    EXPECT_EQ(AudioClipsSource::sharedClip(11), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AudioClipsSource"), std::string::npos) << errors[0];
}

TEST_F(AudioTablesTest, LatestPlayerToStartIsTheInstance) {
    AudioManager* a = makePlayer("a");
    rt.runFrame();
    EXPECT_EQ(AudioManager::instance(), a);
    AudioManager* b = makePlayer("b");
    EXPECT_EQ(AudioManager::instance(), a);  // registers on start, not on creation
    rt.runFrame();
    EXPECT_EQ(AudioManager::instance(), b);
    rt.world().destroy(&b->gameObject());
    rt.runFrame();
    // Player a is still alive but does not get the place back, because registering happens on
    // start.
    EXPECT_EQ(AudioManager::instance(), nullptr);
}

TEST_F(AudioTablesTest, SoundsRequestedInOneFrameOverlap) {
    AudioManager* player = makePlayer("player");
    rt.runFrame();
    // Both requests reach the same source with no frame between them, so a source that held a
    // single voice would lose the first.
    player->AudioPlay(&hitShadi);
    player->AudioPlay(&hitTong);
    rt.runFrame();
    ASSERT_EQ(voices().size(), 2u);
    EXPECT_EQ(voices()[0].clip, "hit_shadi");
    EXPECT_EQ(voices()[1].clip, "hit_tong");
    EXPECT_TRUE(voices()[0].oneShot);
    EXPECT_FALSE(voices()[0].ended);  // the second did not cut the first
}

TEST_F(AudioTablesTest, ChangeSpeedHoldsUntilTheNextOneShotPutsThePitchBackToOne) {
    AudioManager* player = makePlayer("player");
    rt.runFrame();
    player->changeSpeed(2);
    EXPECT_FLOAT_EQ(player->audioS->pitch, 2);
    player->AudioPlay(&approach);
    EXPECT_FLOAT_EQ(player->audioS->pitch, 1);
    ASSERT_EQ(voices().size(), 1u);
    // The voice must be recorded at 1 and not 2, so the pitch has to be reset before the clip
    // starts.
    EXPECT_FLOAT_EQ(voices()[0].pitch, 1);
}

// Covers two ways of having nothing to play: a player without a source, which logs one error
// naming its object and then ignores calls, and a player with a source that is handed a null clip.
TEST_F(AudioTablesTest, PlayerWithoutASourceOrClipPlaysNothing) {
    fp::GameObject* o = rt.world().createObject("bare");
    auto* player = o->addComponent<AudioManager>();
    rt.runFrame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'bare'"), std::string::npos) << errors[0];
    player->AudioPlay(&hitShadi);
    player->changeSpeed(3);

    AudioManager* ok = makePlayer("ok");
    rt.runFrame();
    ok->AudioPlay(nullptr);
    EXPECT_TRUE(voices().empty());
}

}  // namespace
}  // namespace firepost
