// The shipped content with the test fixtures' scenes and templates beside it, copied into a scratch folder.
#pragma once

#include <filesystem>

namespace fp::test {

/// Copies content/ and tests/fixtures/content/ into `into` (fixture files win where names meet). Header-only:
/// the source folder is known to the test executables only.
inline void copyContentWithFixtures(const std::filesystem::path& into) {
    namespace fs = std::filesystem;
    const fs::path source(FIREPOST_SOURCE_DIR);
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(source / "content", into, options);
    fs::copy(source / "tests" / "fixtures" / "content", into, options);
}

}  // namespace fp::test
