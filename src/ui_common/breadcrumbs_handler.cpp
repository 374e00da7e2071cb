#include "ui_common/breadcrumbs_handler.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/store/prefs.h"
#include "platform/os/wall_clock.h"
#include "platform/core/world.h"

namespace firepost {

namespace {

struct BreadcrumbSlot {
    fp::Ref<BreadcrumbsHandler> handler;
    std::unique_ptr<BreadcrumbFile> file;
};

const char* boolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// --- file -----------------------------------------------------------------------------------------------

BreadcrumbFile::~BreadcrumbFile() {
    if (file_) std::fclose(file_);
}

void BreadcrumbFile::append(std::string_view line) {
    if (failed_) return;
    if (!file_) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) {
            // Breadcrumbs are diagnostics: losing the file must not stop the game, so say it once and go on.
            failed_ = true;
            fp::logWarning("Breadcrumbs: cannot write '" + path_.string() + "': " + std::strerror(errno));
            return;
        }
        std::error_code ec;
        size_ = static_cast<size_t>(std::filesystem::file_size(path_, ec));
        if (ec) size_ = 0;
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    size_ += line.size() + 1;
    if (size_ > limit_) trim();
}

void BreadcrumbFile::trim() {
    // Keep the newest three quarters of the limit, from a line start, so trimming is rare.
    std::fclose(file_);
    file_ = nullptr;
    std::string content;
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        content = ss.str();
    }
    size_t keep = limit_ / 4 * 3;
    if (content.size() > keep) {
        size_t from = content.size() - keep;
        size_t nl = content.find('\n', from);
        content = nl == std::string::npos ? std::string() : content.substr(nl + 1);
    }
    std::filesystem::path tmp = path_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path_, ec);
    if (ec) {
        failed_ = true;
        fp::logWarning("Breadcrumbs: cannot trim '" + path_.string() + "': " + ec.message());
        return;
    }
    size_ = content.size();
}

// --- handler --------------------------------------------------------------------------------------------

std::string breadcrumbTimeText(const fp::LocalDateTime& t) {
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d %s", hour12, t.minute, t.second, t.millisecond,
                  t.hour < 12 ? "AM" : "PM");
    return buf;
}

BreadcrumbsHandler* BreadcrumbsHandler::Instance() {
    auto* slot = fp::Runtime::current().findProcess<BreadcrumbSlot>();
    return slot ? slot->handler.get() : nullptr;
}

std::string BreadcrumbsHandler::composeLine(std::string_view log) const {
    std::string line = "QV_DEBUG:: [S=";
    line += std::to_string(SESSION_NUMBER);
    line += "][";
    line += breadcrumbTimeText(fp::Runtime::current().wallClock().localNow());
    line += "]: ";
    line += log;
    return line;
}

void BreadcrumbsHandler::AddBreadCrumb(std::string_view log) {
    std::string line = composeLine(log);
    fp::logDebug(line);
    auto& rt = fp::Runtime::current();
    auto& slot = rt.process<BreadcrumbSlot>();
    if (!slot.file && !rt.config().dataDir.empty())
        slot.file = std::make_unique<BreadcrumbFile>(rt.config().dataDir / kFileName);
    if (slot.file) slot.file->append(line);
}

void BreadcrumbsHandler::HandleException(std::string_view exception, std::string_view stackTrace,
                                         fp::LogLevel type) {
    if (type != fp::LogLevel::Error && type != fp::LogLevel::Exception) return;
    std::string text = "HandleException:: Type = ";
    text += type == fp::LogLevel::Error ? "Error" : "Exception";
    text += ", Exception = ";
    text += exception;
    text += ", StackTrace = ";
    text += stackTrace;
    AddBreadCrumb(text);
}

void BreadcrumbsHandler::awake() {
    auto& rt = fp::Runtime::current();
    auto& slot = rt.process<BreadcrumbSlot>();
    if (slot.handler && slot.handler.get() != this) {
        // A second copy arrived with a reloaded scene: the first one keeps counting and listening.
        rt.world().destroy(&gameObject());
        return;
    }
    slot.handler = this;
    rt.world().dontDestroyOnLoad(gameObject());
    auto& prefs = rt.prefs();
    SESSION_NUMBER = prefs.getInt(kSessionKey, 0) + 1;
    prefs.setInt(kSessionKey, SESSION_NUMBER);

    rt.ads().addStatusListener(this);
    fp::Ref<BreadcrumbsHandler> self(this);
    lowMemorySubscription_ = rt.subscribeLowMemory([self] {
        if (auto* h = self.get()) h->AddBreadCrumb("OnLowMemory!!!");
    });
    // The engine keeps no stack of the game's calls; the place the message was logged stands in for the trace.
    logSubscription_ = rt.log().subscribe(
        fp::Log::PlacedSubscriber([self](fp::LogLevel level, std::string_view message, const fp::Where& where) {
            if (auto* h = self.get()) h->HandleException(message, "at " + fp::placeText(where), level);
        }));
    subscribed_ = true;
}

void BreadcrumbsHandler::onDestroy() {
    if (!subscribed_) return;
    auto& rt = fp::Runtime::current();
    rt.ads().removeStatusListener(this);
    rt.unsubscribeLowMemory(lowMemorySubscription_);
    rt.log().unsubscribe(logSubscription_);
    subscribed_ = false;
    if (auto* slot = rt.findProcess<BreadcrumbSlot>(); slot && slot->handler.get() == this) slot->handler.reset();
}

void BreadcrumbsHandler::onApplicationFocus(bool hasFocus) {
    AddBreadCrumb(std::string("OnApplicationFocus -> hasFocus = ") + boolText(hasFocus));
}
void BreadcrumbsHandler::onApplicationPause(bool paused) {
    AddBreadCrumb(std::string("OnApplicationPause -> pause = ") + boolText(paused));
}
void BreadcrumbsHandler::onApplicationQuit() { AddBreadCrumb("OnApplicationQuit"); }

void BreadcrumbsHandler::onPauseGameMusic(bool pauseMusic) {
    AddBreadCrumb(std::string("QarvoCore_PauseGameMusicEvent -> pauseMusic = ") + boolText(pauseMusic));
}
void BreadcrumbsHandler::onNewSdkSession() { AddBreadCrumb("QarvoCore_OnNewQarvoSessionEvent"); }
void BreadcrumbsHandler::onBannersReady() { AddBreadCrumb("QarvoBanners_OnBannersReadyEvent"); }
void BreadcrumbsHandler::onBannerStatusChange(int32_t height) {
    AddBreadCrumb("QarvoBanners_OnStatusChangeEvent -> height = " + std::to_string(height));
}
void BreadcrumbsHandler::onRewardedReadyChange(bool isReady) {
    AddBreadCrumb(std::string("QarvoRewardedAds_ReadyEvent -> isRVReady = ") + boolText(isReady));
}
void BreadcrumbsHandler::onInterstitialReadyChange(bool isReady) {
    AddBreadCrumb(std::string("QarvoInterstitials_ReadyEvent -> isInterReady = ") + boolText(isReady));
}
void BreadcrumbsHandler::onConsentModeReady(fp::ConsentFormType mode) {
    AddBreadCrumb(std::string("OnRemoteConsentModeReadyEvent -> consentFormType = ") +
                  std::string(fp::consentFormTypeName(mode)));
}

}  // namespace firepost
