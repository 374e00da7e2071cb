// The settings' sound switch: on (1, the default) or off (2) like the vibration switch, stored under
// "SoundEnable". Off silences everything the mixer plays, effects and music alike; the game itself runs on
// exactly as with sound.
#pragma once

namespace firepost::sound {

inline constexpr const char* kKey = "SoundEnable";
inline constexpr int kOn = 1;
inline constexpr int kOff = 2;

/// The stored switch: anything but "off" counts as on.
bool enabled();
/// Stores the switch and applies it at once.
void setEnabled(bool on);
/// Gives the mixer the stored switch's volume; called as each screen that plays sound starts.
void apply();

}  // namespace firepost::sound
