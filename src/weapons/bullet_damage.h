// Bullet damage from the weapon's upgrade level and the level's damage bonus.
#pragma once

#include <cstdint>

namespace firepost {

/// Damage of a sniper bullet: 50 plus one per upgrade level above 1, at most 15, plus `bonus`.
/// `level` is the sniper's upgrade level (1 or more), `bonus` the level's extra damage.
int32_t sniperBulletDamage(int32_t level, int32_t bonus);
/// Damage of a gatling bullet: 25 plus one per three upgrade levels up to level 16, then one per level, plus
/// `bonus`. `level` is the gatling's upgrade level (1 or more).
int32_t gatlingBulletDamage(int32_t level, int32_t bonus);
/// Damage of a launcher missile's blast: 100 plus one per upgrade level above 1, at most 15, plus `bonus`.
int32_t launcherBlastDamage(int32_t level, int32_t bonus);
/// Damage of an assist missile's blast, with no upgrade or bonus.
int32_t assistBlastDamage();

}  // namespace firepost
