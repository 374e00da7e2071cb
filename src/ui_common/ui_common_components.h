// Makes the presentation-support components loadable from content by their type names.
#pragma once

namespace firepost {

/// Registers every component of the ui_common folder (and the calls content may wire to them). Safe to call
/// again.
void registerUiCommonComponents();

}  // namespace firepost
