/*
 * Checks the breadcrumb trail: the session number, the line written for each SDK, application or
 * error event, the end of all subscriptions and the size limit of the file. A Process is one start
 * of the game, with its own runtime over a store in a scratch folder, so two in turn on one folder
 * act as a restart. Events are raised through the recording ads SDK, the runtime and the log, and
 * the handler's answers come back as log lines that the sink picks out by their QV_DEBUG prefix.
 */
#include <gtest/gtest.h>

#include "platform/store/prefs_sqlite.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk_recording.h"
#include "platform/os/wall_clock.h"
#include "platform/core/world.h"
#include "support/temp_dir.h"
#include "ui_common/breadcrumbs_handler.h"

namespace {

using firepost::BreadcrumbsHandler;

// A runtime as one process start: the store on disk, the clock at a fixed local time, breadcrumbs kept as lines.
struct Process {
    explicit Process(const fp::test::TempDir& dir) : rt(config(dir)) {
        auto opened = fp::SqlitePrefStore::open(dir / "prefs.sqlite3", fp::SqlitePrefStore::OpenMode::ReadWrite);
        EXPECT_TRUE(opened.store) << opened.message;
        rt.setPrefs(std::move(opened.store));
        // 2026-12-23 15:07:09.045 UTC, zone UTC.
        rt.setWallClock(std::make_unique<fp::FixedWallClock>(1798038429.045));
        auto ads = std::make_unique<fp::RecordingAdsSdk>();
        // The local ads hides the member of that name, hence this->. The pointer is taken before
        // ownership moves to the runtime.
        this->ads = ads.get();
        rt.setAds(std::move(ads));
        rt.log().setThreshold(fp::LogLevel::Debug);
        rt.log().setSink([this](fp::LogLevel, std::string_view m) {
            if (m.starts_with("QV_DEBUG")) lines.emplace_back(m);
        });
    }
    // Static because it is called while rt is being initialized, before the Process is complete.
    static fp::RuntimeConfig config(const fp::test::TempDir& dir) {
        fp::RuntimeConfig c;
        c.dataDir = dir.path();
        return c;
    }
    BreadcrumbsHandler* spawnHandler() {
        auto* o = rt.world().createObject("Breadcrumbs");
        o->addComponent<BreadcrumbsHandler>();
        // Answers the registered handler, which is not the component just added if another one
        // already holds the place.
        return BreadcrumbsHandler::Instance();
    }
    // Declared before the runtime, so the sink can still append while the runtime is torn down.
    std::vector<std::string> lines;
    fp::Runtime rt;
    fp::RecordingAdsSdk* ads = nullptr;
};

TEST(Breadcrumbs, SessionNumberRisesOncePerProcessStart) {
    fp::test::TempDir dir;
    {
        // The scope ends the first process, with its runtime and store, before the second opens
        // the same file.
        Process p(dir);
        EXPECT_EQ(p.spawnHandler()->SESSION_NUMBER, 1);
        // The handler's scene loads again: the copy destroys itself before counting or subscribing.
        p.rt.world().createObject("Breadcrumbs again")->addComponent<BreadcrumbsHandler>();
        p.rt.runFrame();
        EXPECT_EQ(p.rt.prefs().getInt("SESSION_NUMBER"), 1);
        // The one listener and one subscriber belong to the first handler; a second of either
        // would mean doubled lines.
        EXPECT_EQ(p.ads->statusListenerCount(), 1u);
        EXPECT_EQ(p.rt.log().subscriberCount(), 1u);
    }
    Process second(dir);
    EXPECT_EQ(second.spawnHandler()->SESSION_NUMBER, 2);
}

TEST(Breadcrumbs, LineFormatAndEventTexts) {
    fp::test::TempDir dir;
    Process p(dir);
    p.spawnHandler();
    p.ads->emitPauseGameMusic(true);
    p.ads->emitNewSdkSession();
    p.ads->emitBannersReady();
    p.ads->emitBannerStatusChange(150);
    p.ads->emitRewardedReadyChange(false);
    p.ads->emitInterstitialReadyChange(true);
    p.ads->emitConsentModeReady(fp::ConsentFormType::NO_PURCHASE);
    p.rt.sendApplicationFocus(false);
    p.rt.sendApplicationPause(true);
    p.rt.sendLowMemory();
    // The expected list has no entry for these two: of the four log calls here, only the error and
    // the exception become breadcrumbs.
    fp::logWarning("just a warning");
    fp::logInfo("just a message");
    // The place is kept in a variable so that the logged line and the expected text are built from
    // the same value.
    const fp::Where errorAt = fp::Where::current();
    fp::logError("disk on fire", errorAt);
    const fp::Where exceptionAt = fp::Where::current();
    fp::logException("null reference", exceptionAt);
    p.rt.sendApplicationQuit();
    // A new folder gives session 1. The clock's 15:07:09.045 turns into 03:07:09.045 PM on the
    // twelve-hour clock.
    const std::string head = "QV_DEBUG:: [S=1][03:07:09.045 PM]: ";
    const std::vector<std::string> expected = {
        head + "QarvoCore_PauseGameMusicEvent -> pauseMusic = True",
        head + "QarvoCore_OnNewQarvoSessionEvent",
        head + "QarvoBanners_OnBannersReadyEvent",
        head + "QarvoBanners_OnStatusChangeEvent -> height = 150",
        head + "QarvoRewardedAds_ReadyEvent -> isRVReady = False",
        head + "QarvoInterstitials_ReadyEvent -> isInterReady = True",
        head + "OnRemoteConsentModeReadyEvent -> consentFormType = NO_PURCHASE",
        head + "OnApplicationFocus -> hasFocus = False",
        head + "OnApplicationPause -> pause = True",
        head + "OnLowMemory!!!",
        head + "HandleException:: Type = Error, Exception = disk on fire, StackTrace = at " + fp::placeText(errorAt),
        head + "HandleException:: Type = Exception, Exception = null reference, StackTrace = at " +
            fp::placeText(exceptionAt),
        head + "OnApplicationQuit",
    };
    EXPECT_EQ(p.lines, expected);
    // The place is the logging call, named by its path in the source tree and its line.
    EXPECT_EQ(fp::placeText(errorAt).rfind("tests/ui_common/breadcrumbs_handler_test.cpp:" +
                                               std::to_string(errorAt.line()) + " (",
                                           0),
              0u)
        << fp::placeText(errorAt);
    // The same lines reach the file in the data folder.
    std::string file = fp::test::readBytes(dir / "breadcrumbs.log");
    // The process is still running, so the lines must have been written out already, not held
    // until shutdown.
    EXPECT_NE(file.find(expected.front() + "\n"), std::string::npos);
    EXPECT_NE(file.find(expected.back() + "\n"), std::string::npos);
}

TEST(Breadcrumbs, DestroyingTheHandlerRemovesEverySubscription) {
    fp::test::TempDir dir;
    Process p(dir);
    auto* h = p.spawnHandler();
    p.rt.world().destroy(&h->gameObject());
    p.rt.runFrame();
    EXPECT_EQ(BreadcrumbsHandler::Instance(), nullptr);
    EXPECT_EQ(p.ads->statusListenerCount(), 0u);
    EXPECT_EQ(p.rt.log().subscriberCount(), 0u);
    // Drops earlier lines, so that anything left at the end comes from the two calls below.
    p.lines.clear();
    p.rt.sendLowMemory();
    fp::logError("after the handler");
    EXPECT_TRUE(p.lines.empty());
}

// Hour 0 reads as 12 AM and hour 12 as 12 PM, while 23 becomes 11 PM. Milliseconds are padded to
// three digits, so 3 reads as 003.
TEST(Breadcrumbs, TwelveHourClockText) {
    struct Case {
        int hour, minute, second, ms;
        const char* text;
    };
    for (auto c : std::vector<Case>{{0, 0, 0, 0, "12:00:00.000 AM"},
                                    {9, 5, 7, 3, "09:05:07.003 AM"},
                                    {12, 30, 0, 999, "12:30:00.999 PM"},
                                    {23, 59, 59, 1, "11:59:59.001 PM"}}) {
        fp::LocalDateTime t;
        t.hour = c.hour;
        t.minute = c.minute;
        t.second = c.second;
        t.millisecond = c.ms;
        EXPECT_EQ(firepost::breadcrumbTimeText(t), c.text);
    }
}

TEST(BreadcrumbFile, KeepsTheNewestLinesUnderTheLimit) {
    fp::test::TempDir dir;
    firepost::BreadcrumbFile file(dir / "b.log", 1000);
    // The lines add up to 1690 bytes with their newlines (10 of 7, 90 of 8 and 100 of 9), well
    // over the limit of 1000, so the oldest must be dropped.
    for (int i = 0; i < 200; ++i) file.append("line " + std::to_string(i));
    std::string content = fp::test::readBytes(dir / "b.log");
    EXPECT_LE(content.size(), 1000u);
    EXPECT_TRUE(content.ends_with("line 199\n"));
    EXPECT_TRUE(content.starts_with("line "));  // trimmed at a line start
    EXPECT_EQ(content.find("line 0\n"), std::string::npos);
}

}  // namespace
