// SDK and plug-in implementations that record every call, for tests. Their answers are set by the test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/sdk.h"

namespace fp {

/// One recorded call: the operation's name ("logEvent", "showRewardedVideo", "designEvent", ...), the event,
/// placement or progression name, the parameter map, and the numeric argument where the operation has one
/// (mission id, mini-mission id, design value, banner height).
struct SdkCall {
    std::string operation;
    std::string name;
    SdkParams params;
    double number = 0;
    bool isTimed = false;
    bool isInternal = false;
};

/// Records every call. Videos and interstitials answer at once by default; with `deferCallbacks` set the
/// callbacks wait until the test delivers them (they arrive later on a device too).
class RecordingAdsSdk : public AdsSdk {
public:
    void initialize() override;
    void showBanner() override;
    void hideBanner() override;
    void showInterstitial(std::string_view placement, Continuation onClosed) override;
    bool isRewardedVideoReady() override;
    void showRewardedVideo(std::string_view placement, RewardCallback onResult) override;
    void logEvent(std::string_view name, const SdkParams& params, bool isTimed, bool isInternal) override;
    void missionStarted(int32_t missionId, const SdkParams& params) override;
    void missionComplete(const SdkParams& params) override;
    void missionFailed(const SdkParams& params) override;
    void miniLevelStarted(int32_t miniMissionId, const SdkParams& params) override;
    void miniLevelCompleted() override;
    void miniLevelFailed() override;
    ConsentType consentType() override;
    void showPrivacySettings() override;
    void showRateUsPopup() override;
    void showRateUsFromButton() override;

    /// Answer of `isRewardedVideoReady`. Default false.
    bool rewardedReady = false;
    /// Result handed to a rewarded-video callback. Default true (watched to the end).
    bool rewardedResult = true;
    /// Answer of `consentType`. Default UNKNOWN.
    ConsentType consent = ConsentType::UNKNOWN;
    /// Hold video and interstitial callbacks until `deliverPending` is called.
    bool deferCallbacks = false;

    /// Runs the held callbacks in request order; a video gets `watched`. Returns how many ran.
    size_t deliverPending(bool watched = true);
    size_t pendingCount() const { return pending_.size(); }

    /// Raises the status notifications, as the real SDK would.
    void emitPauseGameMusic(bool pauseMusic);
    void emitNewSdkSession();
    void emitBannersReady();
    void emitBannerStatusChange(int32_t height);
    void emitRewardedReadyChange(bool isReady);
    void emitInterstitialReadyChange(bool isReady);
    void emitConsentModeReady(ConsentFormType mode);

    const std::vector<SdkCall>& calls() const { return calls_; }
    /// Calls of one operation, in order.
    std::vector<SdkCall> callsOf(std::string_view operation) const;
    /// The last call of an operation, if any.
    std::optional<SdkCall> lastCallOf(std::string_view operation) const;
    void clear() { calls_.clear(); }

private:
    struct Pending {
        Continuation closed;
        RewardCallback reward;
    };
    SdkCall& record(std::string_view operation, std::string_view name = {});
    std::vector<SdkCall> calls_;
    std::vector<Pending> pending_;
};

class RecordingAnalyticsSdk : public AnalyticsSdk {
public:
    void initialize() override;
    void progressionEvent(ProgressionStatus status, std::string_view progression) override;
    void designEvent(std::string_view eventId, float value) override;

    /// Operations are "initialize", "progressionEvent" (number = the status value) and "designEvent"
    /// (number = the value).
    const std::vector<SdkCall>& calls() const { return calls_; }
    std::vector<SdkCall> callsOf(std::string_view operation) const;
    void clear() { calls_.clear(); }

private:
    std::vector<SdkCall> calls_;
};

class RecordingNativePlugin : public NativeDebugPlugin {
public:
    bool showDebugView() override;
    void VibrateShort() override { calls_.emplace_back("VibrateShort"); }
    void VibrateLong() override { calls_.emplace_back("VibrateLong"); }
    void ShowToast() override { calls_.emplace_back("ShowToast"); }

    /// Answer of `showDebugView`. Default true.
    bool debugView = true;
    /// Operation names in call order.
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

}  // namespace fp
