// The hall controller's operations that the base, the tournament and the chest call. They reach the running
// hall through `UIManager::instance` and do nothing (with a debug line) when no hall is running, as in tests
// that build one tab alone.
#pragma once

#include <cstdint>

namespace firepost::hall_link {

/// Plays clip `index` of the hall's sound table on its audio source.
void playClip(int32_t index);
/// `UIManager.PlayClick()`: starts the next level.
void PlayClick();
/// `UIManager.TabClick(tab)`.
void TabClick(int32_t tab);
/// `UIManager.refreshstrengthButton(isShow)`.
void refreshstrengthButton(bool isShow);
/// `UIManager.showChangeMoneyAni(type)`: pays out `GameData.moneyDelatAdd`.
void showChangeMoneyAni(int32_t type);

}  // namespace firepost::hall_link
