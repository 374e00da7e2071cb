// Components used by the content, cloning and scene tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "support/recorder.h"

namespace fptest {

struct ProbeRow {
    std::string label;
    float weight = 0;
    fp::Ref<fp::GameObject> target;
    template <class V>
    void visitFields(V& v) {
        v("label", label);
        v("weight", weight);
        v("target", target);
    }
};

/// One field of each kind content can set, plus what it saw at awake.
class Probe : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Probe";
    float speed = 1;
    int32_t count = 0;
    std::string label;
    bool flag = false;
    fp::Vec3 offset{0, 0, 0};
    fp::Ref<fp::GameObject> target;
    fp::Ref<Probe> buddy;
    std::vector<fp::Ref<fp::GameObject>> targets;
    std::vector<ProbeRow> rows;
    fp::AssetRef<fp::AudioClip> clip;
    fp::AssetRef<fp::Template> spawn;
    fp::AssetRef<fp::Sprite> picture;

    // Runtime state, not serialized.
    int awakes = 0;
    bool targetSetAtAwake = false;
    bool buddySetAtAwake = false;

    template <class V>
    void visitFields(V& v) {
        v("speed", speed);
        v("count", count);
        v("label", label);
        v("flag", flag);
        v("offset", offset);
        v("target", target);
        v("buddy", buddy);
        v("targets", targets);
        v("rows", rows);
        v("clip", clip);
        v("spawn", spawn);
        v("picture", picture);
    }
    void awake() override {
        ++awakes;
        targetSetAtAwake = static_cast<bool>(target);
        buddySetAtAwake = static_cast<bool>(buddy);
    }
};

/// A second type, for "has no such component" cases.
class Marker : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Marker";
    std::string note;
    template <class V>
    void visitFields(V& v) {
        v("note", note);
    }
};

/// At awake: looks for an object by path and by tag, and may hide another, to show what exists by then.
class Seeker : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Seeker";
    std::string path;
    std::string tag;
    std::string hide;
    bool foundPath = false;
    bool foundTag = false;
    template <class V>
    void visitFields(V& v) {
        v("path", path);
        v("tag", tag);
        v("hide", hide);
    }
    void awake() override {
        fp::World& world = gameObject().world();
        foundPath = !path.empty() && world.find(path) != nullptr;
        foundTag = !tag.empty() && world.findWithTag(tag) != nullptr;
        if (fp::GameObject* victim = hide.empty() ? nullptr : world.find(hide)) victim->setActive(false);
    }
};

inline void registerContentTestComponents() {
    fp::registerComponent<Seeker>();
    fp::registerComponent<Probe>();
    fp::registerComponent<Marker>();
    fp::registerComponent<Recorder>();
}

}  // namespace fptest
