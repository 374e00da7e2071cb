// A scratch folder for a test, and whole-file reads and writes for checking what landed on disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fp::test {

/// Makes a new, empty folder `<system temporary folder>/<prefix>-<random>` and returns its path, or an empty
/// path when none could be made. The name is random, not taken from the clock or the process: test programs
/// run side by side, and in node every WebAssembly program has the same process id and a coarse clock.
std::filesystem::path makeScratchFolder(std::string_view prefix);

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
