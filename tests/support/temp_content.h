// A content folder in the temporary directory, written file by file by a test and removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/log.h"

namespace fptest {

class TempContent {
public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    /// Writes `text` to `relativePath` ("scenes/One.json"), creating folders as needed.
    void write(const std::string& relativePath, std::string_view text) const;

private:
    std::filesystem::path dir_;
};

/// Collects the error messages of a log and keeps its sink quiet.
struct ErrorCapture {
    explicit ErrorCapture(fp::Log& log);
    std::vector<std::string> messages;
    /// All messages in one text, for fragment checks.
    std::string joined() const;
    bool contains(std::string_view fragment) const { return joined().find(fragment) != std::string::npos; }
};

}  // namespace fptest
