// Opening a web address in the system browser.
#pragma once

#include <string_view>

namespace fp {

/// True for an http or https address without control characters or spaces.
bool isOpenableUrl(std::string_view url);

/// Starts the desktop's opener (xdg-open) with the address as one argument: no shell ever sees it.
/// Returns false (after logging why) when the address is not http(s) or the opener cannot be started.
bool openUrlInSystemBrowser(std::string_view url);

}  // namespace fp
