// A content folder for benchmark fixtures: created empty in the temporary directory, written file by file, and
// removed with its object. Benchmarks build their templates in code, so no shipped content file is involved.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fpbench {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "firepost-bench") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    /// Writes `text` to `relative` ("templates/Tracer.json"), creating folders as needed.
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = dir_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    /// A catalogue "assets/clips.json" of the battle's fifteen sound slots, "clip0" to "clip14".
    void writeBattleClips() const {
        std::string clips = R"({"kind": "AudioClip", "assets": [)";
        for (int i = 0; i < 15; ++i)
            clips += (i ? ", " : "") + std::string(R"({"name": "clip)") + std::to_string(i) + R"(", "length": 0.2})";
        write("assets/clips.json", clips + "]}");
    }

private:
    std::filesystem::path dir_;
};

}  // namespace fpbench
