// The battle's one-shot sound player: one audio source, reachable through a static instance, that plays sounds
// over each other and whose pitch the level's approach animation changes.
#pragma once

#include <string_view>

#include "platform/core/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace firepost {

class AudioManager : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "AudioManager";

    fp::Ref<fp::AudioSource> audioS;  // the audio source on the same object, found at start

    /// The latest player that started, or null when none has or it was destroyed.
    static AudioManager* instance();

    /// Registers this player (the latest wins) and finds its audio source.
    void start() override;

    /// Plays `clip` once at pitch 1 over whatever plays. A null clip plays nothing.
    void AudioPlay(const fp::AudioClip* clip);
    /// Sets the source's pitch (1 normal); the next AudioPlay sets it back to 1.
    void changeSpeed(float speed);
};

}  // namespace firepost
