#include "support/temp_content.h"

#include "support/temp_dir.h"

#include <fstream>
#include <stdexcept>

namespace fptest {

TempContent::TempContent() {
    // A fresh folder made atomically: test programs run side by side, and a process id does not tell them
    // apart everywhere (node gives every WebAssembly program the same one).
    dir_ = fp::test::makeScratchFolder("fp-content");
    if (dir_.empty())
        throw std::runtime_error("cannot create a temporary folder under " +
                                 std::filesystem::temp_directory_path().string());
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
