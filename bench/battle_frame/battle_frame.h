// The game logic of a battle frame, the same in the desktop and the browser builds: a shipped level's scene loaded
// from the content folder and played headless (no drawing, no sound) with a fixed input, each frame timed on its
// own. The desktop's benchmark (bench/battle_frame_bench.cpp) and the program beside this file (run natively and
// in node) call it, so that the two builds' figures come from the same code, frame for frame.
// Goal: the browser build's frame within 2x of the desktop build's (median, same level, same machine).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fpbench {

struct BattleFrames {
    std::string scene;
    /// Wall time of each timed frame, microseconds.
    std::vector<double> micros;
    /// Units alive when the timing ended: the battle was still going on.
    int liveUnits = 0;
    /// Shots the post fired in the timed frames: the input did reach the game.
    int32_t shots = 0;

    double quantile(double q) const;
    double mean() const;
};

/// Plays level `level` (its scene by the level's number) from `content`: the approach and `warmup` frames of
/// battle untimed, then `frames` timed ones. The post cannot fall, and one finger holds the trigger and sweeps the
/// aim from side to side, the same in every run.
BattleFrames timeBattleFrames(const std::filesystem::path& content, int32_t level, int frames, int warmup = 600);

}  // namespace fpbench
