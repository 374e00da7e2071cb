// Shows the impact or trail effect variant of the level's bullet bonus (plain, ice, thunderbolt).
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/fields.h"

namespace firepost {

class BulletParticleChange : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "BulletParticleChange";

    std::vector<fp::AssetRef<fp::Template>> mEffects;  // one template per bullet bonus variant

    template <class V>
    void visitFields(V& v) {
        v("mEffects", mEffects);
    }

    /// Spawns mEffects[inLvBulletEffect] as a child at this object's position.
    void start() override;
};

}  // namespace firepost
