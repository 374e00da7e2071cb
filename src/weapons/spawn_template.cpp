/*
 * Tests the template reference before using it, so an unset one ends in a logged error and null
 * instead of a dereference; otherwise the result of instantiating is passed on unchanged.
 */
#include "weapons/spawn_template.h"

#include <string>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"

namespace firepost {

fp::GameObject* spawnTemplate(const fp::AssetRef<fp::Template>& tmpl, fp::Transform* parent, fp::Vec3 position,
                              std::optional<fp::Quat> rotation, std::string_view where) {
    if (!tmpl) {
        fp::logError("weapons: " + std::string(where) + " is not set; nothing spawned");
        return nullptr;
    }
    // The template logs its own failure to load.
    return tmpl->instantiate(parent, position, rotation);
}

}  // namespace firepost
