// A scratch folder for a test, and whole-file reads and writes for checking what landed on disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fp::test {

/// A new, empty folder under the system's temporary folder, removed with its contents when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Every byte of `file`; empty when it cannot be read.
std::string readBytes(const std::filesystem::path& file);
/// Replaces `file` with exactly `bytes`.
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace fp::test
