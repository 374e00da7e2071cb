/*
 * Tests the advert and analytics implementations that work without a real SDK, and the check on
 * web addresses. The simulated adverts get their time from the Runtime that owns them or from a
 * direct pump. The logging wrappers stand in front of another implementation: they write calls as
 * JSON lines to a file that both share, and pass them on. Whole lines are compared, so key order
 * and number format are fixed here too.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/os/browser.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk_log.h"
#include "platform/sdk/sdk_recording.h"
#include "platform/sdk/sdk_simulated.h"
#include "support/temp_dir.h"

namespace {

TEST(SimulatedAds, AdvertsEndAfterTheirUnscaledTimeOneAtATime) {
    fp::Runtime rt;
    auto ads = std::make_unique<fp::SimulatedAdsSdk>(3.0, 2.0);
    // setAds takes over ownership, so this plain pointer is the test's way back to the simulated
    // adverts. It is good only while the runtime keeps them.
    auto* sim = ads.get();
    rt.setAds(std::move(ads));
    std::vector<std::string> events;
    EXPECT_TRUE(sim->isRewardedVideoReady());
    sim->showRewardedVideo("revive", [&](bool ok) { events.push_back(ok ? "video ok" : "video failed"); });
    // Asked for while the video is showing, so it has to wait its turn. Its 2 s begin when the
    // video ends at about 3 s, and it closes at about 5 s, between the checks at 3.1 and 5.2. Run
    // side by side, it would have closed before the check at 2.9.
    sim->showInterstitial("leave", [&] { events.push_back("interstitial closed"); });
    EXPECT_EQ(sim->showingPlacement(), "revive");
    EXPECT_FALSE(sim->isRewardedVideoReady());
    rt.clock().setTimeScale(0);  // adverts run on unscaled time
    rt.runFor(2.9);
    EXPECT_TRUE(events.empty());
    rt.runFor(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"video ok"}));
    rt.runFor(2.1);
    EXPECT_EQ(events, (std::vector<std::string>{"video ok", "interstitial closed"}));
    EXPECT_FALSE(sim->isShowing());
}

TEST(SimulatedAds, AnnouncesReadinessAfterSetUpNotDuringIt) {
    struct Listener : fp::AdsStatusListener {
        std::vector<std::string> seen;
        void onRewardedReadyChange(bool r) override { seen.push_back(r ? "rv ready" : "rv not ready"); }
        void onBannersReady() override { seen.push_back("banners"); }
    } listener;
    fp::Runtime rt;
    auto ads = std::make_unique<fp::SimulatedAdsSdk>();
    ads->addStatusListener(&listener);
    ads->initialize();
    EXPECT_TRUE(listener.seen.empty());
    // No time passes here, so the notices depend on the pump itself and not on a delay.
    ads->pump(0);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"banners", "rv ready"}));
    ads->removeStatusListener(&listener);
}

TEST(AnalyticsSink, LinesCarryNamesKeysAndTypesUnchanged) {
    fp::SdkParams params;
    // The float must be written as 0.1. Widened to double first, it would come out as
    // 0.10000000149011612.
    params.add("level", 3).add("ratio", 0.1f).add("weapon", "Gatling");
    struct Case {
        std::string line, expected;
    };
    std::string event = "levelStart", progression = "7";
    const fp::SdkEventFlags timedOnly{true, false};
    // Optional parts differ in how they are left out: without a name or flags their keys are
    // missing, while missing params still give an empty object.
    const std::vector<Case> cases = {
        {fp::sdkLogLine("ads", "logEvent", &event, &params, &timedOnly),
         R"({"sdk":"ads","call":"logEvent","name":"levelStart","params":{"level":3,"ratio":0.1,"weapon":"Gatling"},"timed":true,"internal":false})"},
        {fp::sdkLogLine("ads", "logEvent", &event, &params),
         R"({"sdk":"ads","call":"logEvent","name":"levelStart","params":{"level":3,"ratio":0.1,"weapon":"Gatling"}})"},
        {fp::sdkLogLine("ads", "showBanner", nullptr, nullptr), R"({"sdk":"ads","call":"showBanner","params":{}})"},
        {fp::sdkLogLine("analytics", "progressionEvent", &progression, nullptr),
         R"({"sdk":"analytics","call":"progressionEvent","name":"7","params":{}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(AnalyticsSink, WritesEveryCallAndForwardsIt) {
    fp::test::TempDir dir;
    std::string error;
    auto file = fp::SdkLogFile::open(dir.path() / "a.jsonl", error);
    ASSERT_TRUE(file) << error;
    auto inner = std::make_unique<fp::RecordingAdsSdk>();
    auto* rec = inner.get();
    // Lets the question and the video succeed, so that a true answer can only have come through
    // the wrapper from the inner SDK.
    rec->rewardedReady = true;
    fp::LoggingAdsSdk ads(std::move(inner), file);
    fp::LoggingAnalyticsSdk analytics(std::make_unique<fp::NullAnalyticsSdk>(), file);
    ads.logEvent("doNextClick", fp::SdkParams{{"level", int32_t{2}}}, false, true);
    bool watched = false;
    EXPECT_TRUE(ads.isRewardedVideoReady());
    // The recording SDK answers at once unless told to defer, so watched is already set when it is
    // checked below.
    ads.showRewardedVideo("revive", [&](bool w) { watched = w; });
    analytics.progressionEvent(fp::ProgressionStatus::Complete, "2");
    analytics.designEvent("weapon:1", 1.0f);
    EXPECT_TRUE(watched);
    EXPECT_EQ(rec->callsOf("logEvent").size(), 1u);
    EXPECT_EQ(rec->callsOf("showRewardedVideo").size(), 1u);
    file.reset();
    // Both wrappers are still alive while the file is read back, so the lines must be readable
    // without waiting for their destruction.
    std::ifstream in(dir.path() / "a.jsonl");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Five calls went through the wrappers but four lines are expected: isRewardedVideoReady only
    // asks something and is not logged.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              R"({"sdk":"ads","call":"logEvent","name":"doNextClick","params":{"level":2},"timed":false,"internal":true})");
    EXPECT_EQ(lines[1], R"({"sdk":"ads","call":"showRewardedVideo","name":"revive","params":{}})");
    EXPECT_EQ(lines[2], R"({"sdk":"analytics","call":"progressionEvent","name":"2","params":{"status":"Complete"}})");
    // A whole float keeps its decimal part in the log, so it can be told from an integer.
    EXPECT_EQ(lines[3], R"({"sdk":"analytics","call":"designEvent","name":"weapon:1","params":{"value":1.0}})");
}

TEST(AnalyticsSink, UnwritablePathIsAClearError) {
    std::string error;
    // A failed open gives an empty result and fills in the error text, which must name the path.
    auto file = fp::SdkLogFile::open("/nonexistent-dir/x/a.jsonl", error);
    EXPECT_FALSE(file);
    EXPECT_NE(error.find("/nonexistent-dir/x/a.jsonl"), std::string::npos);
}

// A full disk (here /dev/full) loses the log's lines; that is said once, naming the file, and the game goes on.
TEST(AnalyticsSink, AFailedWriteIsReportedOnce) {
    fp::Runtime rt;
    std::vector<std::string> errors;
    rt.log().setSink([&](fp::LogLevel level, std::string_view m) {
        // The message comes as a view, so it is copied into a string that outlives the sink call.
        if (level >= fp::LogLevel::Error) errors.emplace_back(m);
    });
    std::string error;
    // Opening this device succeeds; only writing to it fails, for lack of space. The failure
    // therefore first shows in a logged call and not in open.
    auto file = fp::SdkLogFile::open("/dev/full", error);
    ASSERT_TRUE(file) << error;
    fp::LoggingAdsSdk ads(std::make_unique<fp::NullAdsSdk>(), file);
    for (int i = 0; i < 3; ++i) ads.showBanner();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/dev/full"), std::string::npos) << errors[0];
}

TEST(Browser, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        std::string_view url;
        bool ok;
    };
    // Only http and https pass, and a blank or line break anywhere refuses the text. The case with
    // a leading dash shows that the scheme must stand at the very start; finding it further on is
    // not enough.
    for (auto c : std::vector<Case>{{"https://example.org/privacy", true},
                                    {"http://example.org", true},
                                    {"file:///etc/passwd", false},
                                    {"https://x.org/a b", false},
                                    {"https://x.org/\n--flag", false},
                                    {"-https://x.org", false},
                                    {"", false}})
        EXPECT_EQ(fp::isOpenableUrl(c.url), c.ok) << c.url;
}

}  // namespace
