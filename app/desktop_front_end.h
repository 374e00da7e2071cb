// The desktop front end: the game in a window, drawn, heard and played with the mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace firepost {

class GameApp;

/// Runs `app` in a window until it ends (closing the window quits as the application's quit does) and returns
/// the exit code; none, with `why` set, when no window can be opened here (the caller runs headless).
/// `beforeFrame` (tests) runs before each frame reads the window, with the number of frames run so far.
std::optional<int> runWindowed(GameApp& app, std::string& why, std::function<void(int64_t)> beforeFrame = {});

}  // namespace firepost
