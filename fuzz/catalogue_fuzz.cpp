// Feeds arbitrary bytes to the asset catalogue reader, as the only catalogue file of a content folder of its
// own, and parses every entry as the validator does. Whatever is wrong with the input, nothing may crash, hang
// or leak. Only the engine's asset kinds are registered (see content_fuzz.cpp for why).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/content/content.h"
#include "platform/core/runtime.h"
#include "platform/engine/engine_components.h"

namespace {

// A folder per fuzzing process (parallel jobs share /tmp), removed at exit.
struct Folder {
    std::filesystem::path dir;
    Folder() {
        fp::registerEngineComponents();
        dir = std::filesystem::temp_directory_path() / ("fp-fuzz-catalogue-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "assets");
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    {
        std::ofstream out(folder.dir / "assets" / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fp::RuntimeConfig config;
    config.contentDir = folder.dir;
    // A library of its own per input: catalogues are read once per library.
    fp::Runtime rt(config);
    rt.log().setSink([](fp::LogLevel, std::string_view) {});
    fp::ContentLibrary& library = rt.process<fp::ContentLibrary>();
    library.loadEverything();
    library.reportSuppressed();
    return 0;
}
