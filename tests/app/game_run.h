// One run of the game executable in-process, headless, with its --trace lines collected.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game_app.h"

namespace firepost::testing {

struct GameRun {
    std::vector<std::string> trace;
    std::string error;
    int exitCode = -1;
};

/// The options of a headless run that keeps its data in `dataDir` and collects its trace lines.
inline AppOptions headlessRun(const std::filesystem::path& dataDir) {
    AppOptions o;
    o.headless = true;
    o.trace = true;
    o.dataDir = dataDir;
    return o;
}

/// Creates the game with `o` (its trace lines go to the run) and runs it to its end.
inline GameRun runGame(const AppOptions& o) {
    GameRun run;
    auto created = GameApp::create(o);
    if (!created.app) {
        run.error = created.error;
        run.exitCode = created.exitCode;
        return run;
    }
    created.app->setTraceSink([&](const std::string& line) { run.trace.push_back(line); });
    run.exitCode = created.app->run();
    return run;
}

}  // namespace firepost::testing
