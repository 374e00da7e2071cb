// Scripted input: timed pointer events read from a small text format, fed to Input frame by frame.
//
// One event per line, times in unscaled seconds from the start of the run, never going backwards:
//     0.50 down 375 600          press at (x, y) pixels from the bottom-left corner
//     0.60 move 400 620          move the pointer
//     0.90 up                    release where the pointer is (or "up X Y": move there, then release)
//     1.20 click Canvas/Panel/StartButton   press and release at the centre of the active widget at that path
//     2.00 type 25               type characters (the rest of the line, as written) into the focused field
//     2.10 key return            press a key: return, backspace or escape
// Blank lines and lines starting with '#' are skipped. Errors name the file and line.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace fp {

struct InputScript {
    std::vector<InputEvent> events;
    /// One message per faulty line, "input: FILE:LINE: what"; the script is usable only when empty.
    std::vector<std::string> errors;
    bool isValid() const { return errors.empty(); }
};

/// Reads the script format; `fileName` names the script in messages and in each event's origin.
InputScript parseInputScript(std::string_view text, std::string_view fileName);

/// Plays timed events: each frame it hands Input the events whose time has come.
class ScriptInputSource : public InputSource {
public:
    ScriptInputSource() = default;
    explicit ScriptInputSource(std::vector<InputEvent> events);

    /// Reads and parses a script file; null (after logging every error) when it cannot be read or parsed.
    /// The largest script file read: hours of play are far below it.
    static constexpr size_t kMaxScriptBytes = 16u * 1024 * 1024;
    static std::unique_ptr<ScriptInputSource> load(const std::filesystem::path& file);

    // Builders for tests and tools; events are kept in time order (equal times keep the order added).
    ScriptInputSource& down(double time, Vec2 position);
    ScriptInputSource& move(double time, Vec2 position);
    ScriptInputSource& up(double time);
    ScriptInputSource& upAt(double time, Vec2 position);
    /// Press and release at the centre of the widget at `objectPath`, found when the time comes.
    ScriptInputSource& click(double time, std::string objectPath);
    ScriptInputSource& type(double time, std::string text);
    ScriptInputSource& key(double time, Key key);

    void poll(double unscaledTime, std::vector<InputEvent>& out) override;
    bool isFinished() const override { return next_ >= events_.size(); }
    const std::vector<InputEvent>& events() const { return events_; }

private:
    ScriptInputSource& add(InputEvent event);

    std::vector<InputEvent> events_;
    size_t next_ = 0;
};

}  // namespace fp
