// Simulated ads for desktop play: adverts are always ready and last a few seconds of unscaled time.
#pragma once

#include <vector>

#include "platform/sdk/sdk.h"

namespace fp {

// The operations that only report (events, progression, dialogs) do nothing, as in the null SDK.
class SimulatedAdsSdk : public NullAdsSdk {
public:
    /// How long a simulated advert stays on screen, unscaled seconds.
    explicit SimulatedAdsSdk(double rewardedSeconds = 3.0, double interstitialSeconds = 2.0)
        : rewardedSeconds_(rewardedSeconds), interstitialSeconds_(interstitialSeconds) {}

    void initialize() override;
    void showInterstitial(std::string_view placement, Continuation onClosed) override;
    bool isRewardedVideoReady() override { return !isShowing(); }
    void showRewardedVideo(std::string_view placement, RewardCallback onResult) override;
    ConsentType consentType() override { return ConsentType::UA; }
    void pump(double unscaledNow) override;

    void showBanner() override { bannerShown_ = true; }
    void hideBanner() override { bannerShown_ = false; }

    /// True while an advert is on screen (a front end draws the test advert then).
    bool isShowing() const { return !pending_.empty(); }
    /// Placement of the advert on screen, empty when none.
    const std::string& showingPlacement() const;
    /// True when the advert on screen is a rewarded video.
    bool isShowingRewarded() const { return !pending_.empty() && pending_.front().onResult != nullptr; }
    /// Unscaled seconds until the advert on screen ends by itself (its full length before its first pump).
    double secondsLeft(double unscaledNow) const;
    /// The player closes the advert on screen: at the next pump an interstitial continues and a rewarded video
    /// reports that it was not watched to its end (no reward). Nothing happens when none shows.
    void closeShowing() { closeRequested_ = !pending_.empty(); }
    /// True between showBanner and hideBanner.
    bool isBannerShown() const { return bannerShown_; }

private:
    struct Pending {
        std::string placement;
        double duration;
        double due = -1;  // set at the first pump after the request
        Continuation onClosed;
        RewardCallback onResult;
    };
    double rewardedSeconds_, interstitialSeconds_;
    bool announceReady_ = false;
    bool closeRequested_ = false;
    bool bannerShown_ = false;
    std::vector<Pending> pending_;
};

}  // namespace fp
