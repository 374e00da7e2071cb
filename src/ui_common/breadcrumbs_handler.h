// Session breadcrumbs: one persistent handler per process counts sessions and writes one line per notable
// application or SDK event, for diagnosing problems in the field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk.h"
#include "platform/os/wall_clock.h"

namespace firepost {

/// The breadcrumb file in the data folder, kept to the newest `limitBytes`.
class BreadcrumbFile {
public:
    static constexpr size_t kLimitBytes = 1 << 20;
    explicit BreadcrumbFile(std::filesystem::path path, size_t limitBytes = kLimitBytes)
        : path_(std::move(path)), limit_(limitBytes) {}
    ~BreadcrumbFile();
    BreadcrumbFile(const BreadcrumbFile&) = delete;
    BreadcrumbFile& operator=(const BreadcrumbFile&) = delete;
    /// Appends one line; trims the oldest lines once the file grows past the limit.
    void append(std::string_view line);
    const std::filesystem::path& path() const { return path_; }

private:
    void trim();
    std::filesystem::path path_;
    size_t limit_;
    std::FILE* file_ = nullptr;
    size_t size_ = 0;
    bool failed_ = false;
};

class BreadcrumbsHandler : public fp::Component, private fp::AdsStatusListener {
public:
    static constexpr std::string_view kTypeName = "BreadcrumbsHandler";
    static constexpr std::string_view kSessionKey = "SESSION_NUMBER";
    static constexpr std::string_view kFileName = "breadcrumbs.log";

    /// The one live handler of this process, or null.
    static BreadcrumbsHandler* Instance();

    /// The session number of this process (1 until the handler has woken).
    int32_t SESSION_NUMBER = 1;

    /// Composes the breadcrumb line for `log` and writes it to the debug log and the breadcrumb file.
    void AddBreadCrumb(std::string_view log);
    /// The log-message handler: only errors and exceptions make a breadcrumb.
    void HandleException(std::string_view exception, std::string_view stackTrace, fp::LogLevel type);
    /// The line as composed, without writing it (tests and the file share this).
    std::string composeLine(std::string_view log) const;

    void awake() override;
    void onDestroy() override;
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    void onPauseGameMusic(bool pauseMusic) override;
    void onNewSdkSession() override;
    void onBannersReady() override;
    void onBannerStatusChange(int32_t height) override;
    void onRewardedReadyChange(bool isReady) override;
    void onInterstitialReadyChange(bool isReady) override;
    void onConsentModeReady(fp::ConsentFormType mode) override;

    bool subscribed_ = false;
    fp::Log::SubscriptionId logSubscription_ = 0;
    fp::Runtime::LowMemorySubscription lowMemorySubscription_ = 0;
};

/// "hh:mm:ss.fff tt": the local time of day in 12-hour form with milliseconds ("03:07:09.045 PM").
std::string breadcrumbTimeText(const fp::LocalDateTime& t);

}  // namespace firepost
