/*
 * Builds one scratch content folder per object and removes it on destruction; the capture half
 * silences a log's sink and gathers messages through a subscription instead.
 */
#include "support/temp_content.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

namespace fptest {

TempContent::TempContent() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, the counter separates folders within
    // one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("fp-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

TempContent::~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TempContent::write(const std::string& relativePath, std::string_view text) const {
    std::filesystem::path file = dir_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

ErrorCapture::ErrorCapture(fp::Log& log) {
    log.setSink([](fp::LogLevel, std::string_view) {});
    // The subscription holds this, so the object must stay where it is while the log can still
    // send messages.
    log.subscribe([this](fp::LogLevel, std::string_view m) { messages.emplace_back(m); });
}

std::string ErrorCapture::joined() const {
    std::string out;
    for (auto& m : messages) out += m + "\n";
    return out;
}

}  // namespace fptest
