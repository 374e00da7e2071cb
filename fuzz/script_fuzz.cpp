// Feeds arbitrary bytes to the reader of input scripts (--script): every input is events or errors naming a
// line, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fp::InputScript script = fp::parseInputScript(text, "fuzz.txt");
    // An accepted script never goes back in time.
    for (size_t i = 1; script.isValid() && i < script.events.size(); ++i) {
        if (script.events[i].time < script.events[i - 1].time) __builtin_trap();
    }
    return 0;
}
