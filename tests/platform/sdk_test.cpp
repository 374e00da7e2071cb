/*
 * Tests the parameter list handed to the SDKs and the ads and native plugin classes that do
 * nothing or only record. Parameters are compared as ordered, exactly typed lists, because a
 * changed order or type counts as a different report. The recording ads class answers at once or,
 * when told to defer, holds its callbacks until the test delivers them, and its listeners may
 * change while they are being told.
 */
#include "platform/sdk/sdk.h"

#include <gtest/gtest.h>

#include "platform/sdk/sdk_recording.h"

namespace fp {
namespace {

TEST(SdkParamsTest, KeepsInsertionOrderAndExactTypes) {
    SdkParams p;
    // add returns the list itself, so calls can be chained. A literal and a std::string both end
    // up as the string type.
    p.add("z", 1).add("a", 2.5f).add("m", "text").add("n", std::string("owned"));
    ASSERT_EQ(p.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"z", "int"}, {"a", "float"}, {"m", "string"}, {"n", "string"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p.entries()[i].key, expected[i].first);
        EXPECT_EQ(sdkValueTypeName(p.entries()[i].value), expected[i].second);
    }
    // The same number as another type is another report.
    EXPECT_NE((SdkParams{{"k", 12}}), (SdkParams{{"k", "12"}}));
    EXPECT_NE((SdkParams{{"a", 1}, {"b", 2}}), (SdkParams{{"b", 2}, {"a", 1}}));
}

TEST(SdkParamsTest, AKeyAddedAgainKeepsItsPlace) {
    SdkParams p{{"a", 1}, {"b", 2}};
    // Adding a known key replaces its value in place, even by one of another type: the integer 1
    // becomes a text and "a" stays ahead of "b".
    p.add("a", "again");
    EXPECT_EQ(p, (SdkParams{{"a", "again"}, {"b", 2}}));
    ASSERT_NE(p.find("b"), nullptr);
    EXPECT_EQ(std::get<int32_t>(*p.find("b")), 2);
    EXPECT_EQ(p.find("c"), nullptr);
}

TEST(SdkParamsTest, ValueTexts) {
    // Floats are written with the few digits that identify them as floats: 12.2f gives 12.2, not
    // 12.199999809265137. A whole float loses its decimal point here, unlike in the JSON log.
    const std::vector<std::pair<SdkValue, std::string>> cases = {
        {int32_t{-300}, "-300"}, {0.125f, "0.125"}, {12.2f, "12.2"}, {1000.0f, "1000"}, {std::string("x y"), "x y"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(sdkValueText(value), text);
}

TEST(NullAdsSdkTest, VideosAreNeverReadyAndInterstitialsContinueAtOnce) {
    NullAdsSdk ads;
    EXPECT_FALSE(ads.isRewardedVideoReady());
    std::vector<std::string> seen;
    // Callbacks are still called when there is nothing to show, or a caller waiting for one would
    // hang. The video reports false, so no reward is due.
    ads.showRewardedVideo("SkipClick", [&](bool watched) { seen.push_back(watched ? "watched" : "not watched"); });
    ads.showInterstitial("ButtonNext", [&] { seen.push_back("continued"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"not watched", "continued"}));
    EXPECT_EQ(ads.consentType(), ConsentType::UNKNOWN);
}

TEST(RecordingAdsSdkTest, DeferredCallbacksWaitForDelivery) {
    RecordingAdsSdk ads;
    ads.deferCallbacks = true;
    std::vector<std::string> seen;
    ads.showRewardedVideo("DoubleClick", [&](bool watched) { seen.push_back(watched ? "yes" : "no"); });
    ads.showInterstitial("ButtonNext", [&] {
        seen.push_back("closed");
        // Asks for another advert while deliverPending is still at work, so the pending list grows
        // during its own delivery.
        ads.showInterstitial("ButtonStrengthen", [&] { seen.push_back("second"); });
    });
    EXPECT_TRUE(seen.empty());
    // The argument is the answer given to the video's callback. The result counts the two
    // callbacks of this round and not the one added meanwhile.
    EXPECT_EQ(ads.deliverPending(false), 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{"no", "closed"}));
    EXPECT_EQ(ads.pendingCount(), 1u);  // asked for during delivery: the next round
    ads.deliverPending();
    EXPECT_EQ(seen.back(), "second");
    ASSERT_EQ(ads.callsOf("showInterstitial").size(), 2u);
    EXPECT_EQ(ads.callsOf("showInterstitial")[1].name, "ButtonStrengthen");
}

// Writes to a list that several listeners can share, so the order among them shows. It can also
// remove a listener in the middle of a notice; sdk must be set whenever removeOnNotice is.
struct Listener : AdsStatusListener {
    std::vector<std::string>* seen = nullptr;
    AdsSdk* sdk = nullptr;
    AdsStatusListener* removeOnNotice = nullptr;
    std::string name;
    void onRewardedReadyChange(bool isReady) override {
        seen->push_back(name + (isReady ? " ready" : " not ready"));
        if (removeOnNotice) sdk->removeStatusListener(removeOnNotice);
    }
    void onConsentModeReady(ConsentFormType mode) override {
        seen->push_back(name + " " + std::string(consentFormTypeName(mode)));
    }
};

TEST(RecordingAdsSdkTest, StatusListenersMayLeaveWhileBeingTold) {
    RecordingAdsSdk ads;
    std::vector<std::string> seen;
    Listener a, b;
    a.seen = b.seen = &seen;
    a.sdk = b.sdk = &ads;
    a.name = "a";
    b.name = "b";
    a.removeOnNotice = &b;  // a removes b before b's turn
    ads.addStatusListener(&a);
    ads.addStatusListener(&b);
    ads.addStatusListener(&a);  // once only
    // b is still registered when this round begins and must be skipped once a has removed it. A
    // single "a ready" also shows that the repeated add did not register a twice.
    ads.emitRewardedReadyChange(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"a ready"}));
    ads.emitConsentModeReady(ConsentFormType::NO_PURCHASE);
    EXPECT_EQ(seen.back(), "a NO_PURCHASE");
    ads.removeStatusListener(&a);
    // One removal was enough for a, so the repeated add left no second entry behind.
    EXPECT_EQ(ads.statusListenerCount(), 0u);
}

TEST(RecordingNativePluginTest, AnswersAndRecords) {
    RecordingNativePlugin plugin;
    plugin.debugView = false;
    EXPECT_FALSE(plugin.showDebugView());
    plugin.VibrateLong();
    // Questions are recorded in the same list as commands, in call order.
    EXPECT_EQ(plugin.calls(), (std::vector<std::string>{"showDebugView", "VibrateLong"}));
}

}  // namespace
}  // namespace fp
