// The hall controller's tournament operations that the tournament view calls, reached through the running
// hall. Without a hall (a view tested alone) they do nothing and the time left is 0.
#pragma once

#include <cstdint>

namespace firepost::race_link {

/// `UIManager.remainder`: seconds left in the running tournament.
int64_t remainder();
void initmNpc(bool isFirst);
void refreshRaceBtn(bool isRefreshFirst);
void hideRaceBtn();
/// `UIManager.isChangedmySelf`: levels were won since the last visit (a flag of this runtime without a hall).
bool& isChangedmySelf();

}  // namespace firepost::race_link
