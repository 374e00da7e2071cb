// A display for the window tests: the one in DISPLAY, else a private Xvfb started for this test process.
#pragma once

#include <string>

namespace fptest {

/// True when a window can be opened; otherwise `why` says why not (the tests skip with it).
bool ensureDisplay(std::string& why);

}  // namespace fptest
