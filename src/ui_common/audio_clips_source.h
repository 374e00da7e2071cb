// The battle's shared sound table, reachable from anywhere in the battle through a static instance.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace firepost {

class AudioClipsSource : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "AudioClipsSource";

    /// Slots of the table the game plays.
    enum Slot : int {
        kSniperShot = 0,
        kEnemyFire = 1,
        kSoldierHit = 2,
        kPlaneOrCarDestroyed = 3,
        kGatlingShot = 4,
        kMissileLaunch = 5,
        kPersonDies = 6,
        kPostHit = 7,
        kUnused = 8,
        kShipDestroyed = 9,
        kApproach = 10,
        kHitShadi = 11,
        kHitTong = 12,
        kVehicleHit = 13,
        kWaveTravel = 14,
    };

    std::vector<fp::AssetRef<fp::AudioClip>> droneClips;  // the battle sound table, scene data

    template <class V>
    void visitFields(V& v) {
        v("droneClips", droneClips);
    }

    /// The registered table, or null when none is (an instance destroyed with its scene counts as absent).
    static AudioClipsSource* instance();

    /// Registers this table unless a live one is registered already.
    void awake() override;

    /// Clip of slot `index`, or null (logged once per slot) when the table has no such clip.
    const fp::AudioClip* clip(int index);
    /// Clip of slot `index` of the registered table, or null (logged) when there is no table or no such clip.
    static const fp::AudioClip* sharedClip(int index);
};

}  // namespace firepost
