#include "battle/sound_setting.h"

#include "platform/audio/audio.h"
#include "platform/core/runtime.h"
#include "platform/store/prefs.h"

namespace firepost::sound {

bool enabled() { return fp::Runtime::current().prefs().getInt(kKey, kOn) != kOff; }

void setEnabled(bool on) {
    fp::Runtime::current().prefs().setInt(kKey, on ? kOn : kOff);
    apply();
}

void apply() {
    if (auto* audio = fp::Runtime::current().findSystem<fp::AudioSystem>()) audio->setListenerVolume(enabled() ? 1.0f : 0.0f);
}

}  // namespace firepost::sound
