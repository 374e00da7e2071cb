// The battle's shared sound table and one-shot player, for benchmark fixtures whose content folder holds the
// fifteen clips of TempFolder::writeBattleClips.
#pragma once

#include <string>

#include "platform/audio/audio.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "ui_common/audio_clips_source.h"
#include "ui_common/audio_manager.h"

namespace fpbench {

inline void addBattleAudio(fp::World& world) {
    fp::GameObject* table = world.createObject("sounds");
    // Filled before it wakes, so it registers with every slot in place.
    table->setActive(false);
    auto* source = table->addComponent<firepost::AudioClipsSource>();
    for (int i = 0; i < 15; ++i)
        source->droneClips.emplace_back(fp::content().findAsset<fp::AudioClip>("clip" + std::to_string(i)));
    table->setActive(true);
    fp::GameObject* oneShots = world.createObject("oneShots");
    oneShots->addComponent<fp::AudioSource>();
    oneShots->addComponent<firepost::AudioManager>();
}

}  // namespace fpbench
