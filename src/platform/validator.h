// Checks a content folder the way the game would read it, without running any component code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fp {

/// Reads every asset catalogue, template and scene file of the content folder `dir` in a scratch runtime (the
/// component types the files use must be registered first). Appends one message per problem to `messages`, then
/// a summary line, and returns the number of errors: 0 when every file loads. Each of `requiredScenes` must be
/// there (the scenes the game loads before any content names one).
int validateContent(const std::filesystem::path& dir, std::vector<std::string>& messages,
                    const std::vector<std::string>& requiredScenes = {});

}  // namespace fp
