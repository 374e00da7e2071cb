/*
 * Keeps one sound table reachable through the runtime and hands out its clips by slot number. A
 * table registers itself in awake; sharedClip then looks it up through instance and passes the
 * request to clip. Until a table has registered, sharedClip returns null. Lookups that fail share
 * one list of reported slots, held beside the table reference.
 */
#include "ui_common/audio_clips_source.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace firepost {

namespace {

// The static instance lives in the runtime, as a reference: a table destroyed with its scene reads absent.
struct AudioClipsSourceSlot {
    fp::Ref<AudioClipsSource> table;
    // Slots already reported missing, so a sound played every shot logs once.
    std::vector<int> reported;
};

AudioClipsSourceSlot& slot() { return fp::Runtime::current().process<AudioClipsSourceSlot>(); }

void reportMissing(int index, const std::string& why) {
    // Only the index is compared, so a slot already reported for one reason stays silent for
    // another, and for a later table in the same runtime.
    auto& reported = slot().reported;
    for (int r : reported)
        if (r == index) return;
    reported.push_back(index);
    fp::logError("audio: sound slot " + std::to_string(index) + " " + why);
}

}  // namespace

AudioClipsSource* AudioClipsSource::instance() {
    fp::Runtime* rt = fp::Runtime::currentOrNull();
    if (!rt) return nullptr;
    auto* s = rt->findProcess<AudioClipsSourceSlot>();
    return s ? s->table.get() : nullptr;
}

void AudioClipsSource::awake() {
    auto& s = slot();
    // The first live table wins and a second one's awake changes nothing. Once the first is
    // destroyed, the next awake can register.
    if (s.table) return;
    s.table = this;
    fp::logDebug("audio: sound table registered (" + gameObject().name() + ", " + std::to_string(droneClips.size()) +
                 " clips)");
}

const fp::AudioClip* AudioClipsSource::clip(int index) {
    // The negative test must come first, because the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= droneClips.size()) {
        reportMissing(index, "is outside the sound table of '" + gameObject().name() + "' (" +
                                 std::to_string(droneClips.size()) + " clips, field droneClips)");
        return nullptr;
    }
    const fp::AudioClip* c = droneClips[static_cast<size_t>(index)].get();
    if (!c) reportMissing(index, "is empty in the sound table of '" + gameObject().name() + "' (field droneClips)");
    return c;
}

const fp::AudioClip* AudioClipsSource::sharedClip(int index) {
    AudioClipsSource* table = instance();
    if (!table) {
        reportMissing(index, "was asked for, but the scene has no sound table (AudioClipsSource)");
        return nullptr;
    }
    return table->clip(index);
}

}  // namespace firepost
