#include "platform/component.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/world.h"

namespace fp {

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool enabled) { owner_->world().setEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (auto& [name, type] : byName_) out.push_back(type);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

void GameObject::setActive(bool active) { world_->setActive(*this, active); }

Component* GameObject::addComponent(const ComponentType& type) { return world_->addComponent(*this, type); }

}  // namespace fp
