#include "platform/validator.h"

#include <map>

#include "platform/content.h"
#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/runtime.h"

namespace fp {

std::string BuiltScene::message(const GameObject& about, std::string_view text) const {
    std::string where;
    for (const GameObject* o = &about; o && where.empty();) {
        if (auto it = pointers.find(o); it != pointers.end()) where = it->second;
        const Transform* up = o->transform().parent();
        o = up ? &up->gameObject() : nullptr;
    }
    return contentMessage(file, where.empty() ? where : toJsonPointer(where) + " (" + objectPath(about) + ")", text);
}

int validateContent(const std::filesystem::path& dir, std::vector<std::string>& messages,
                    const std::vector<SceneCheck>& checks) {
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
    for (auto& [name, count] : seen) {
        SceneSource source;
        std::vector<GameObject*> roots;
        std::unordered_map<const GameObject*, std::string> pointers;
        if (!library.readScene(name, source) || !library.buildScene(source, kScratchScene, roots, &pointers)) continue;
        std::vector<std::string> problems;
        BuiltScene built{name, source.file, roots, pointers};
        for (const SceneCheck& check : checks) check(built, problems);
        errors += static_cast<int>(problems.size());
        messages.insert(messages.end(), problems.begin(), problems.end());
        for (GameObject* root : roots) scratch.world().discardConstruction(*root);
    }

    size_t catalogues = library.catalogueFiles().size();
    size_t templates = library.templateNames().size();
    messages.push_back("Content: checked " + std::to_string(catalogues) + " catalogue(s), " +
                       std::to_string(templates) + " template(s) and " + std::to_string(scenes.size()) +
                       " scene file(s) in " + dir.generic_string() + ": " + std::to_string(errors) + " error(s)");
    return errors;
}

}  // namespace fp
