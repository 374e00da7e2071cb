#include "platform/content/validator.h"

#include <map>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"

namespace fp {

namespace {
std::map<std::string, ContentCheck>& contentChecks() {
    static std::map<std::string, ContentCheck> checks;
    return checks;
}
}  // namespace

void registerContentCheck(std::string name, ContentCheck check) { contentChecks()[std::move(name)] = std::move(check); }

int validateContent(const std::filesystem::path& dir, std::vector<std::string>& messages) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        messages.push_back("Content: " + dir.generic_string() + " is not a folder");
        return 1;
    }
    RuntimeConfig config;
    config.contentDir = dir;
    Runtime scratch(config);
    // Every error goes back to the caller as a message instead of to the log's sink.
    int errors = 0;
    scratch.log().setSink([](LogLevel, std::string_view) {});
    scratch.log().subscribe([&](LogLevel, std::string_view message) {
        messages.emplace_back(message);
        ++errors;
    });

    ContentLibrary& library = scratch.process<ContentLibrary>();
    library.loadEverything();

    std::vector<std::string> scenes = library.sceneNames();
    std::map<std::string, int> seen;
    for (const std::string& name : scenes) {
        if (++seen[name] == 2) library.reportError("Content: more than one scene file is named '" + name + "'");
    }
    // Scenes are built beside each other in a scene of their own, then freed unactivated: no awake ever runs.
    constexpr uint32_t kScratchScene = 2;
    std::vector<std::pair<GameObject*, std::string>> built;
    for (auto& [name, count] : seen) {
        SceneSource source;
        std::vector<GameObject*> roots;
        if (!library.readScene(name, source) || !library.buildScene(source, kScratchScene, roots)) continue;
        for (GameObject* root : roots) built.emplace_back(root, source.file);
    }

    auto objects = [&](const std::function<void(const GameObject&, const std::string&)>& visit) {
        for (const std::string& name : library.templateNames()) {
            std::string error;
            if (GameObject* original = library.templateForInstance(name, error))
                visit(*original, "templates/" + name + ".json");
        }
        for (auto& [root, file] : built) visit(*root, file);
    };
    for (auto& [name, check] : contentChecks()) check(library, objects, [&](const std::string& m) { library.reportError(m); });
    for (auto& [root, file] : built) scratch.world().discardConstruction(*root);

    size_t catalogues = library.catalogueFiles().size();
    size_t templates = library.templateNames().size();
    messages.push_back("Content: checked " + std::to_string(catalogues) + " catalogue(s), " +
                       std::to_string(templates) + " template(s) and " + std::to_string(scenes.size()) +
                       " scene file(s) in " + dir.generic_string() + ": " + std::to_string(errors) + " error(s)");
    return errors;
}

}  // namespace fp
