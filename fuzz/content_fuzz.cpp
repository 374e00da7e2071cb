// Feeds arbitrary bytes to the content reader and the scene builder, as if they were a scene file of the
// shipped content folder (whose templates and catalogues the input may name). Whatever is wrong with the
// input, nothing may crash, hang or leak.
//
// Only the engine's components are registered: clang 14 cannot build some of the game's coroutine code with
// the sanitizers ("cannot represent a difference across sections"), and the loader's walk, references,
// templates and field codecs are the engine's either way. The game's types read as unknown components.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/content_json.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/engine/engine_components.h"

namespace {

fp::Runtime& runtime() {
    static fp::Runtime* rt = [] {
        fp::registerEngineComponents();
        fp::RuntimeConfig config;
        config.contentDir = FIREPOST_CONTENT_DIR;
        auto* made = new fp::Runtime(config);
        // Thousands of error messages a second: counted by the library, printed nowhere.
        made->log().setSink([](fp::LogLevel, std::string_view) {});
        return made;
    }();
    return *rt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fp::Runtime& rt = runtime();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto document = std::make_unique<nlohmann::json>();
    if (!fp::parseContentJson(text, *document).ok()) return 0;
    (void)fp::quoteJson(*document);
    // Scene files are objects; the library's reader refuses anything else before building.
    if (!document->is_object()) return 0;
    fp::SceneSource source;
    source.name = "Fuzz";
    source.file = "scenes/Fuzz.json";
    source.document = std::move(document);
    fp::ContentLibrary& library = rt.process<fp::ContentLibrary>();
    std::vector<fp::GameObject*> roots;
    // Built into a scene of its own and freed unactivated, as the validator does: no component code runs.
    constexpr uint32_t kScratchScene = 2;
    if (library.buildScene(source, kScratchScene, roots)) {
        for (fp::GameObject* root : roots) rt.world().discardConstruction(*root);
    }
    return 0;
}
