// Checks a content folder the way the game would read it, without running any component code.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fp {

class GameObject;

/// A scene that loaded without error, handed to the game's own checks. Its objects are built and their fields
/// and references filled in, but no component has woken: read fields and transforms only.
struct BuiltScene {
    std::string_view name;
    std::string_view file;  // relative to the content folder ("scenes/lv0.json")
    const std::vector<GameObject*>& roots;
    const std::unordered_map<const GameObject*, std::string>& pointers;

    /// "Content: <file> at <pointer> (<object path>): <message>"; the pointer is the nearest one written in
    /// the file (an object copied from a template reports its instance).
    std::string message(const GameObject& about, std::string_view text) const;
};

/// A check the game adds: appends one message per problem to `problems`.
using SceneCheck = std::function<void(const BuiltScene& scene, std::vector<std::string>& problems)>;

/// Reads every asset catalogue, template and scene file of the content folder `dir` in a scratch runtime (the
/// component types the files use must be registered first), then runs `checks` on every scene that loaded.
/// Appends one message per problem to `messages`, then a summary line, and returns the number of errors: 0
/// when every file loads and passes the checks.
int validateContent(const std::filesystem::path& dir, std::vector<std::string>& messages,
                    const std::vector<SceneCheck>& checks = {});

}  // namespace fp
