#include "ui_common/audio_manager.h"

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace firepost {

namespace {

struct AudioManagerSlot {
    fp::Ref<AudioManager> player;
};

}  // namespace

AudioManager* AudioManager::instance() {
    fp::Runtime* rt = fp::Runtime::currentOrNull();
    if (!rt) return nullptr;
    auto* s = rt->findProcess<AudioManagerSlot>();
    return s ? s->player.get() : nullptr;
}

void AudioManager::start() {
    fp::Runtime::current().process<AudioManagerSlot>().player = this;
    audioS = gameObject().getComponent<fp::AudioSource>();
    if (!audioS) fp::logError("audio: AudioManager on '" + gameObject().name() + "' has no AudioSource beside it");
}

void AudioManager::AudioPlay(const fp::AudioClip* clip) {
    fp::AudioSource* source = audioS.get();
    if (!source || !clip) return;
    source->pitch = 1;
    source->playOneShot(clip);
}

void AudioManager::changeSpeed(float speed) {
    if (fp::AudioSource* source = audioS.get()) source->pitch = speed;
}

}  // namespace firepost
