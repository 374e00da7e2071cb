#include "support/temp_dir.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include <gtest/gtest.h>

namespace fp::test {

std::filesystem::path makeScratchFolder(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[17];
        std::snprintf(name, sizeof name, "%08x%08x", entropy(), entropy());
        std::filesystem::path folder = base / (std::string(prefix) + "-" + name);
        // Creating the folder is the claim: another program that picked the same name gets false here.
        if (std::filesystem::create_directory(folder, ec)) return folder;
        if (ec) return {};
    }
    return {};
}

TempDir::TempDir() : path_(makeScratchFolder("firepost-test")) {
    if (path_.empty())
        ADD_FAILURE() << "cannot create a temporary folder under " << std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << file;
}

}  // namespace fp::test
