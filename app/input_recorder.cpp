#include "input_recorder.h"

#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/base/number_chars.h"
#include "platform/core/runtime.h"
#include "platform/base/fmath.h"

namespace firepost {

namespace {

// A float position written so that the script reader (which reads a double and narrows it) gets the same float.
std::string coordinate(float value) {
    char buffer[32];
    auto [end, ec] = fp::toChars(buffer, buffer + sizeof buffer, static_cast<double>(value));
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string keyName(fp::Key key) {
    switch (key) {
    case fp::Key::Return: return "return";
    case fp::Key::Backspace: return "backspace";
    case fp::Key::Escape: return "escape";
    }
    return "return";
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(const std::filesystem::path& file, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) {
        error = "--record: cannot write '" + file.string() + "'";
        return nullptr;
    }
    auto recorder = std::make_unique<InputRecorder>();
    recorder->file_ = f;
    recorder->path_ = file;
    recorder->write("# input recorded by firepost --record; play it back with --script\n");
    return recorder;
}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

void InputRecorder::attach(fp::Input& input) {
    input.setAppliedListener([this](const fp::InputEvent& event) {
        const fp::Clock& clock = fp::Runtime::current().clock();
        record(event, clock.frameCount(), clock.unscaledTime(), clock.unscaledDeltaTime());
    });
}

void InputRecorder::detach(fp::Input& input) { input.setAppliedListener({}); }

std::string InputRecorder::dueTime(double time, double frameSeconds) {
    // Any time after the middle of the frame is past the previous frame's time and not past this one's.
    const double earliest = time - frameSeconds / 2;
    char buffer[40];
    for (int digits = 0; digits <= 9; ++digits) {
        const double scale = fp::math::pow(10.0, digits);
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, std::floor(time * scale) / scale);
        const double back = std::strtod(buffer, nullptr);
        if (back > earliest && back <= time) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.17g", time);
    return buffer;
}

void InputRecorder::record(const fp::InputEvent& event, uint64_t frame, double time, double frameSeconds) {
    using K = fp::InputEvent::Kind;
    std::string line = dueTime(time, frameSeconds);
    switch (event.kind) {
    case K::Down:
        line += " down " + coordinate(event.position.x) + " " + coordinate(event.position.y);
        break;
    case K::Move:
        line += " move " + coordinate(event.position.x) + " " + coordinate(event.position.y);
        break;
    case K::Up:
        line += " up";
        if (event.hasPosition) line += " " + coordinate(event.position.x) + " " + coordinate(event.position.y);
        break;
    case K::Type:
        if (event.text.find_first_of("\r\n") != std::string::npos) {
            fp::logWarning("input: typed text with a line break cannot be recorded; frame " + std::to_string(frame) +
                           " is left out of the recording");
            return;
        }
        line += " type " + event.text;
        break;
    case K::KeyDown:
        line += " key " + keyName(event.key);
        break;
    case K::Click:
        // The input system tells a click as its press and release.
        return;
    }
    if (frame != lastFrame_) {
        lastFrame_ = frame;
        write("# frame " + std::to_string(frame) + "\n");
    }
    write(line + "\n");
    ++events_;
}

void InputRecorder::finish(int64_t frames) { write("# end after frame " + std::to_string(frames) + "\n"); }

void InputRecorder::write(const std::string& line) {
    text_ += line;
    if (file_) {
        bool written = std::fputs(line.c_str(), file_) >= 0;
        // Kept current, so a run that is stopped or crashes still leaves its input behind.
        written = std::fflush(file_) == 0 && written;
        if (!written && !failed_) {
            failed_ = true;
            fp::logError("--record: cannot write to '" + path_.string() + "': " + std::strerror(errno) +
                         "; the recording is incomplete from here on");
        }
    }
}

}  // namespace firepost
