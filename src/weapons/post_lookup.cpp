#include "weapons/post_lookup.h"

#include <string>
#include <unordered_set>

#include "battle/fire_ctr.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"

namespace firepost {

namespace {

// Components already told that the scene has no post, so a lookup made every physics step logs once.
struct MissingPostReports {
    std::unordered_set<fp::Handle> askers;
};

}  // namespace

FireCtr* findPost(const fp::World& world) {
    fp::GameObject* post = world.findWithTag("Player");
    return post ? post->getComponent<FireCtr>() : nullptr;
}

FireCtr* rememberPost(fp::Ref<FireCtr>& slot, const fp::Component& asker) {
    if (FireCtr* known = slot.get()) return known;
    slot = findPost(asker.gameObject().world());
    if (!slot && fp::Runtime::current().process<MissingPostReports>().askers.insert(asker.handle()).second) {
        fp::logError("weapons: " + std::string(asker.type().name) + " on '" + asker.gameObject().name() +
                     "' finds no FireCtr on an object tagged \"Player\"");
    }
    return slot.get();
}

}  // namespace firepost
