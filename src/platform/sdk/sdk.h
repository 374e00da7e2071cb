// Interfaces of the two outside SDKs and the native debug plug-in, with null implementations.
//
// Every operation the game calls is one virtual function, so a sink or a decorator can record or forward each
// call. Callbacks are delivered on the main thread, possibly later than the call that asked for them.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fp {

/// One parameter value of an event: a 32-bit integer, a 32-bit float or a text. The type is part of the report.
using SdkValue = std::variant<int32_t, float, std::string>;

/// One (key, value) pair of a parameter map.
struct SdkParam {
    std::string key;
    SdkValue value;
    bool operator==(const SdkParam&) const = default;
};

/// An ordered parameter map: keys keep their insertion order and values their exact type.
class SdkParams {
public:
    SdkParams() = default;
    SdkParams(std::initializer_list<SdkParam> entries);

    /// Adds a pair; a key already present gets the new value in its old place (keys stay unique).
    SdkParams& add(std::string_view key, int32_t value);
    SdkParams& add(std::string_view key, float value);
    SdkParams& add(std::string_view key, std::string_view value);
    SdkParams& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    SdkParams& add(std::string_view key, const std::string& value) { return add(key, std::string_view(value)); }
    // A bool or a double would silently become a number of another type: say which one is meant.
    SdkParams& add(std::string_view key, bool value) = delete;
    SdkParams& add(std::string_view key, double value) = delete;

    /// The value under `key`, or null.
    const SdkValue* find(std::string_view key) const;
    const std::vector<SdkParam>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const SdkParams&) const = default;

private:
    SdkParams& put(std::string_view key, SdkValue value);
    std::vector<SdkParam> entries_;
};

/// "int", "float" or "string": the type name of a value, for sinks and test messages.
std::string_view sdkValueTypeName(const SdkValue& value);
/// The value as text: decimal integer, shortest round-trip float, or the text itself.
std::string sdkValueText(const SdkValue& value);

/// The player's consent state as the ads SDK keeps it.
enum class ConsentType : int32_t { UA = 0, NPA = 1, PA = 2, NE = 3, UNKNOWN = 4 };
/// "UA", "NPA", "PA", "NE" or "UNKNOWN".
std::string_view consentTypeName(ConsentType type);

/// The consent form mode the SDK announces once it knows it.
enum class ConsentFormType : int32_t { NONE = 0, ANY = 1, NO_PURCHASE = 2 };
/// "NONE", "ANY" or "NO_PURCHASE".
std::string_view consentFormTypeName(ConsentFormType type);

/// Receiver of the ads SDK's status notifications; override the ones of interest.
class AdsStatusListener {
public:
    virtual ~AdsStatusListener() = default;
    /// The SDK asks the game to pause (true) or resume (false) its music.
    virtual void onPauseGameMusic(bool pauseMusic) { (void)pauseMusic; }
    /// The SDK started a new session of its own.
    virtual void onNewSdkSession() {}
    /// Banners can be shown.
    virtual void onBannersReady() {}
    /// The banner changed; `height` in pixels, 0 when hidden.
    virtual void onBannerStatusChange(int32_t height) { (void)height; }
    /// Rewarded-video readiness changed.
    virtual void onRewardedReadyChange(bool isReady) { (void)isReady; }
    /// Interstitial readiness changed.
    virtual void onInterstitialReadyChange(bool isReady) { (void)isReady; }
    /// The consent form mode is known.
    virtual void onConsentModeReady(ConsentFormType mode) { (void)mode; }
};

/// The publisher's ads-and-analytics SDK.
class AdsSdk {
public:
    using Continuation = std::function<void()>;
    /// Receives true when the player watched the video to the end.
    using RewardCallback = std::function<void(bool watched)>;

    virtual ~AdsSdk() = default;

    /// Set-up; called once at start-up before any other operation.
    virtual void initialize() = 0;

    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;

    /// Shows an interstitial for `placement`; `onClosed` runs when it is closed or was not shown at all.
    virtual void showInterstitial(std::string_view placement, Continuation onClosed) = 0;

    /// True when a rewarded video can be shown now.
    virtual bool isRewardedVideoReady() = 0;
    /// Shows a rewarded video for `placement`; `onResult` gets true only when it was watched to the end.
    virtual void showRewardedVideo(std::string_view placement, RewardCallback onResult) = 0;

    /// A named event with its parameter map; the game always sends both flags off.
    virtual void logEvent(std::string_view name, const SdkParams& params, bool isTimed, bool isInternal) = 0;

    /// Mission (level) progression.
    virtual void missionStarted(int32_t missionId, const SdkParams& params) = 0;
    virtual void missionComplete(const SdkParams& params) = 0;
    virtual void missionFailed(const SdkParams& params) = 0;

    /// Mini-level (wave) progression.
    virtual void miniLevelStarted(int32_t miniMissionId, const SdkParams& params) = 0;
    virtual void miniLevelCompleted() = 0;
    virtual void miniLevelFailed() = 0;

    /// The player's consent state.
    virtual ConsentType consentType() = 0;
    /// Opens the SDK's privacy settings screen.
    virtual void showPrivacySettings() = 0;

    /// The rate-us pop-up shown after a level.
    virtual void showRateUsPopup() = 0;
    /// The rate-us dialog of the settings view's button.
    virtual void showRateUsFromButton() = 0;

    /// Called by the runtime at the start of every frame with the unscaled time, seconds: an implementation
    /// delivers callbacks that have come due (a simulated advert ending, say).
    virtual void pump(double unscaledNow) { (void)unscaledNow; }

    /// Status notifications go to every listener added; the listener must be removed before it dies.
    virtual void addStatusListener(AdsStatusListener* listener);
    virtual void removeStatusListener(AdsStatusListener* listener);
    size_t statusListenerCount() const { return statusListeners_.size(); }

protected:
    /// Calls `fn(listener)` for every listener; listeners added or removed meanwhile take effect afterwards.
    void notifyStatus(const std::function<void(AdsStatusListener&)>& fn);

private:
    std::vector<AdsStatusListener*> statusListeners_;
};

/// Progression status of the game-analytics SDK.
enum class ProgressionStatus : int32_t { Start = 1, Complete = 2, Fail = 3 };
/// "Start", "Complete" or "Fail".
std::string_view progressionStatusName(ProgressionStatus status);

/// The game-analytics SDK.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    /// Set-up; called once at start-up, right after the ads SDK's.
    virtual void initialize() = 0;
    /// A progression event; `progression` is the level number as decimal text.
    virtual void progressionEvent(ProgressionStatus status, std::string_view progression) = 0;
    /// A design event with a value.
    virtual void designEvent(std::string_view eventId, float value) = 0;
};

/// The native debug plug-in; absent on platforms without one (the runtime then holds null).
class NativeDebugPlugin {
public:
    virtual ~NativeDebugPlugin() = default;
    /// True in debug builds.
    virtual bool showDebugView() = 0;
    virtual void VibrateShort() = 0;
    virtual void VibrateLong() = 0;
    virtual void ShowToast() = 0;
};

/// No SDK: videos are never ready (a request answers false at once), interstitials continue at once, the
/// consent state is UNKNOWN, events go nowhere.
class NullAdsSdk : public AdsSdk {
public:
    void initialize() override {}
    void showBanner() override {}
    void hideBanner() override {}
    void showInterstitial(std::string_view placement, Continuation onClosed) override;
    bool isRewardedVideoReady() override { return false; }
    void showRewardedVideo(std::string_view placement, RewardCallback onResult) override;
    void logEvent(std::string_view, const SdkParams&, bool, bool) override {}
    void missionStarted(int32_t, const SdkParams&) override {}
    void missionComplete(const SdkParams&) override {}
    void missionFailed(const SdkParams&) override {}
    void miniLevelStarted(int32_t, const SdkParams&) override {}
    void miniLevelCompleted() override {}
    void miniLevelFailed() override {}
    ConsentType consentType() override { return ConsentType::UNKNOWN; }
    void showPrivacySettings() override {}
    void showRateUsPopup() override {}
    void showRateUsFromButton() override {}
};

class NullAnalyticsSdk : public AnalyticsSdk {
public:
    void initialize() override {}
    void progressionEvent(ProgressionStatus, std::string_view) override {}
    void designEvent(std::string_view, float) override {}
};

}  // namespace fp
