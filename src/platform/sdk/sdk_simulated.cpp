/*
 * Adverts wait in a queue whose front is the one on screen, and only pump() moves it on. A show
 * call just appends an entry; pump() starts the front's clock, ends it when due or when closing
 * was requested, and then runs its callback. Callbacks and readiness notices therefore arrive from
 * pump(), never from the call that asked for them.
 */
#include "platform/sdk/sdk_simulated.h"

#include <algorithm>

namespace fp {

void SimulatedAdsSdk::initialize() { announceReady_ = true; }

void SimulatedAdsSdk::showInterstitial(std::string_view placement, Continuation onClosed) {
    // A due of -1 means the clock has not started, so time spent waiting behind another advert
    // does not count.
    pending_.push_back({std::string(placement), interstitialSeconds_, -1, std::move(onClosed), nullptr});
}

void SimulatedAdsSdk::showRewardedVideo(std::string_view placement, RewardCallback onResult) {
    pending_.push_back({std::string(placement), rewardedSeconds_, -1, nullptr, std::move(onResult)});
}

double SimulatedAdsSdk::secondsLeft(double unscaledNow) const {
    if (pending_.empty()) return 0;
    const Pending& front = pending_.front();
    // With a 3 second video first pumped at 10, due is 13: this gives 3 before that pump, 1 at
    // time 12 and 0 from 13 on.
    return front.due < 0 ? front.duration : std::max(0.0, front.due - unscaledNow);
}

const std::string& SimulatedAdsSdk::showingPlacement() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return pending_.empty() ? none : pending_.front().placement;
}

void SimulatedAdsSdk::pump(double unscaledNow) {
    if (announceReady_) {
        // A real SDK announces readiness some time after set-up, never inside initialize().
        announceReady_ = false;
        notifyStatus([](AdsStatusListener& l) { l.onConsentModeReady(ConsentFormType::NONE); });
        notifyStatus([](AdsStatusListener& l) { l.onBannersReady(); });
        notifyStatus([](AdsStatusListener& l) { l.onRewardedReadyChange(true); });
        notifyStatus([](AdsStatusListener& l) { l.onInterstitialReadyChange(true); });
    }
    if (closeRequested_ && !pending_.empty()) {
        closeRequested_ = false;
        // Taken out of the queue before its callback runs, because the callback may request
        // another advert and so change pending_.
        Pending closed = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (closed.onClosed) closed.onClosed();
        if (closed.onResult) closed.onResult(false);
    }
    closeRequested_ = false;
    // One advert at a time, in request order; the clock of each starts when it is shown.
    while (!pending_.empty()) {
        Pending& front = pending_.front();
        // The next advert starts at the current pump time, not at the previous due time. Two 2
        // second interstitials first pumped at 10 and next at 12.5 end the first then and make the
        // second due at 14.5.
        if (front.due < 0) front.due = unscaledNow + front.duration;
        if (unscaledNow + 1e-9 < front.due) return;
        Pending done = std::move(front);
        pending_.erase(pending_.begin());
        if (done.onClosed) done.onClosed();
        if (done.onResult) done.onResult(true);
    }
}

}  // namespace fp
