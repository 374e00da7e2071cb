#include "weapons/bullet_particle_change.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "state/game_data.h"
#include "weapons/spawn_template.h"

namespace firepost {

void BulletParticleChange::start() {
    const int variant = GameData::instance().inLvBulletEffect;
    if (variant < 0 || static_cast<size_t>(variant) >= mEffects.size()) {
        fp::logError("weapons: BulletParticleChange on '" + gameObject().name() + "' has no effect for bullet effect " +
                     std::to_string(variant) + " (field mEffects, " + std::to_string(mEffects.size()) + " entries)");
        return;
    }
    spawnTemplate(mEffects[static_cast<size_t>(variant)], &transform(), transform().position(), std::nullopt,
                  "BulletParticleChange.mEffects[" + std::to_string(variant) + "]");
}

}  // namespace firepost
