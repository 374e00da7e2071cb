// The battle frame's benchmark as a program, built for the desktop and for node (scripts/web_build.sh), so the two
// builds' figures can stand side by side (node web/bench.mjs prints them with the goal, within 2x).
// Usage: firepost_battle_frame [--content DIR] [--frames N] [LEVEL...]    (levels 1 and 5 unless named; 600 frames)
// Prints one line per level: battle-frame LEVEL SCENE frames=N median_us=... p95_us=... mean_us=... units=N shots=N
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "battle_frame.h"

int main(int argc, char** argv) {
    std::string content = FIREPOST_CONTENT_DIR;
    int frames = 600;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--content" || arg == "--frames") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--content") content = value;
            else frames = std::atoi(value);
        } else if (const int level = std::atoi(argv[i]); level > 0) {
            levels.push_back(level);
        } else {
            std::fprintf(stderr, "firepost_battle_frame: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }
    if (frames <= 0) {
        std::fprintf(stderr, "firepost_battle_frame: --frames needs a positive number\n");
        return 2;
    }
    if (levels.empty()) levels = {1, 5};
    // One untimed pass over the levels first: a WebAssembly engine compiles the hot code anew while the first
    // frames run, which a page pays once, not every frame; the desktop build does the same pass.
    for (const int level : levels) fpbench::timeBattleFrames(content, level, frames);
    for (const int level : levels) {
        const fpbench::BattleFrames run = fpbench::timeBattleFrames(content, level, frames);
        std::printf("battle-frame %d %s frames=%zu median_us=%.1f p95_us=%.1f mean_us=%.1f units=%d shots=%d\n", level,
                    run.scene.c_str(), run.micros.size(), run.quantile(0.5), run.quantile(0.95), run.mean(),
                    run.liveUnits, run.shots);
    }
    return 0;
}
