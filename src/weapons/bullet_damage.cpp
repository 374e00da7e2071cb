#include "weapons/bullet_damage.h"

#include "state/default_data.h"

namespace firepost {

namespace {

/// One point per upgrade level above 1, capped where the fire interval stops shrinking.
int32_t cappedUpgrade(int32_t level) {
    const int32_t t = DefaultData::increaseFireIntervalLevel;
    return level - 1 < t + 1 ? level - 1 : t;
}

}  // namespace

int32_t sniperBulletDamage(int32_t level, int32_t bonus) { return DefaultData::Arms_Damage[1] + cappedUpgrade(level) + bonus; }

int32_t launcherBlastDamage(int32_t level, int32_t bonus) {
    return DefaultData::Arms_Damage[2] + cappedUpgrade(level) + bonus;
}

int32_t assistBlastDamage() { return DefaultData::Arms_Damage[3]; }

int32_t gatlingBulletDamage(int32_t level, int32_t bonus) {
    const int32_t t = DefaultData::increaseFireIntervalLevel;
    // One point per three levels while the fire interval still shrinks, then one per level.
    const int32_t upgrade = level - 1 < t + 1 ? (level - 1) / 3 : t / 3 + level - t - 1;
    return DefaultData::Arms_Damage[0] + upgrade + bonus;
}

}  // namespace firepost
