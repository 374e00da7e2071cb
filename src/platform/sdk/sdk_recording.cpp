/*
 * Each SDK operation appends one SdkCall to the object's call list, so a test can check what was
 * asked and in what order. In the adverts class, record() adds the entry and the caller fills in
 * whatever else the operation carries. Advert callbacks either run at once with the preset answer
 * or wait in a queue that deliverPending() empties. The emit methods work the other way, raising
 * notifications to listeners without adding an entry themselves. The analytics class builds its
 * entries whole, and the plug-in class keeps operation names only.
 */
#include "platform/sdk/sdk_recording.h"

namespace fp {

namespace {
// Returns copies in call order, so the result stays valid when the recorder goes on recording or
// is cleared.
std::vector<SdkCall> filterCalls(const std::vector<SdkCall>& calls, std::string_view operation) {
    std::vector<SdkCall> out;
    for (const SdkCall& c : calls) {
        if (c.operation == operation) out.push_back(c);
    }
    return out;
}
}  // namespace

// The returned reference points into calls_ and holds only until the next record() or clear(),
// since growth can move the elements. Callers fill in the remaining fields at once and don't keep
// it.
SdkCall& RecordingAdsSdk::record(std::string_view operation, std::string_view name) {
    SdkCall& c = calls_.emplace_back();
    c.operation = std::string(operation);
    c.name = std::string(name);
    return c;
}

void RecordingAdsSdk::initialize() { record("initialize"); }
void RecordingAdsSdk::showBanner() { record("showBanner"); }
void RecordingAdsSdk::hideBanner() { record("hideBanner"); }

void RecordingAdsSdk::showInterstitial(std::string_view placement, Continuation onClosed) {
    // Recorded before the callback can run, so calls made from inside onClosed land after this
    // entry.
    record("showInterstitial", placement);
    if (deferCallbacks) {
        // Each held entry fills one of the two slots, which is how deliverPending() tells an
        // interstitial from a video. An empty callback is queued and counted as well.
        pending_.push_back({std::move(onClosed), nullptr});
        return;
    }
    if (onClosed) onClosed();
}

bool RecordingAdsSdk::isRewardedVideoReady() {
    // Questions are recorded like commands, with the answer given stored in number as 1 or 0.
    record("isRewardedVideoReady").number = rewardedReady ? 1 : 0;
    return rewardedReady;
}

void RecordingAdsSdk::showRewardedVideo(std::string_view placement, RewardCallback onResult) {
    record("showRewardedVideo", placement);
    if (deferCallbacks) {
        pending_.push_back({nullptr, std::move(onResult)});
        return;
    }
    if (onResult) onResult(rewardedResult);
}

// Held videos receive watched; rewardedResult applies only to callbacks that run at once. With two
// adverts held and the first callback requesting a third, this returns 2 and pendingCount() is
// then 1.
size_t RecordingAdsSdk::deliverPending(bool watched) {
    // Callbacks may request more adverts; those wait for the next delivery.
    auto batch = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // can add to it.
    pending_.clear();
    for (Pending& p : batch) {
        if (p.closed) p.closed();
        if (p.reward) p.reward(watched);
    }
    return batch.size();
}

void RecordingAdsSdk::logEvent(std::string_view name, const SdkParams& params, bool isTimed, bool isInternal) {
    SdkCall& c = record("logEvent", name);
    c.params = params;
    c.isTimed = isTimed;
    c.isInternal = isInternal;
}

void RecordingAdsSdk::missionStarted(int32_t missionId, const SdkParams& params) {
    SdkCall& c = record("missionStarted");
    c.number = missionId;
    c.params = params;
}
void RecordingAdsSdk::missionComplete(const SdkParams& params) { record("missionComplete").params = params; }
void RecordingAdsSdk::missionFailed(const SdkParams& params) { record("missionFailed").params = params; }

void RecordingAdsSdk::miniLevelStarted(int32_t miniMissionId, const SdkParams& params) {
    SdkCall& c = record("miniLevelStarted");
    c.number = miniMissionId;
    c.params = params;
}
void RecordingAdsSdk::miniLevelCompleted() { record("miniLevelCompleted"); }
void RecordingAdsSdk::miniLevelFailed() { record("miniLevelFailed"); }

ConsentType RecordingAdsSdk::consentType() {
    record("consentType").number = static_cast<double>(consent);
    return consent;
}
void RecordingAdsSdk::showPrivacySettings() { record("showPrivacySettings"); }
void RecordingAdsSdk::showRateUsPopup() { record("showRateUsPopup"); }
void RecordingAdsSdk::showRateUsFromButton() { record("showRateUsFromButton"); }

void RecordingAdsSdk::emitPauseGameMusic(bool pauseMusic) {
    notifyStatus([&](AdsStatusListener& l) { l.onPauseGameMusic(pauseMusic); });
}
void RecordingAdsSdk::emitNewSdkSession() {
    notifyStatus([](AdsStatusListener& l) { l.onNewSdkSession(); });
}
void RecordingAdsSdk::emitBannersReady() {
    notifyStatus([](AdsStatusListener& l) { l.onBannersReady(); });
}
void RecordingAdsSdk::emitBannerStatusChange(int32_t height) {
    notifyStatus([&](AdsStatusListener& l) { l.onBannerStatusChange(height); });
}
void RecordingAdsSdk::emitRewardedReadyChange(bool isReady) {
    notifyStatus([&](AdsStatusListener& l) { l.onRewardedReadyChange(isReady); });
}
void RecordingAdsSdk::emitInterstitialReadyChange(bool isReady) {
    notifyStatus([&](AdsStatusListener& l) { l.onInterstitialReadyChange(isReady); });
}
void RecordingAdsSdk::emitConsentModeReady(ConsentFormType mode) {
    notifyStatus([&](AdsStatusListener& l) { l.onConsentModeReady(mode); });
}

std::vector<SdkCall> RecordingAdsSdk::callsOf(std::string_view operation) const {
    return filterCalls(calls_, operation);
}

// Searches from the newest entry backwards and returns a copy, which outlives clear().
std::optional<SdkCall> RecordingAdsSdk::lastCallOf(std::string_view operation) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->operation == operation) return *it;
    }
    return std::nullopt;
}

// These initialisers are positional: operation, name, params, number, isTimed, isInternal.
// Reordering the fields of SdkCall would shift the values here.
void RecordingAnalyticsSdk::initialize() { calls_.push_back({"initialize", "", {}, 0, false, false}); }

void RecordingAnalyticsSdk::progressionEvent(ProgressionStatus status, std::string_view progression) {
    calls_.push_back({"progressionEvent", std::string(progression), {}, static_cast<double>(status), false, false});
}

void RecordingAnalyticsSdk::designEvent(std::string_view eventId, float value) {
    // The float is widened to double, so 0.5f compares equal to 0.5 but 0.1f does not equal 0.1.
    calls_.push_back({"designEvent", std::string(eventId), {}, value, false, false});
}

std::vector<SdkCall> RecordingAnalyticsSdk::callsOf(std::string_view operation) const {
    return filterCalls(calls_, operation);
}

bool RecordingNativePlugin::showDebugView() {
    calls_.emplace_back("showDebugView");
    return debugView;
}

}  // namespace fp
