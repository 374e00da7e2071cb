// The firing post, as the weapons find it: the FireCtr on the object tagged "Player".
#pragma once

#include "platform/core/handle.h"

namespace fp {
class Component;
class World;
}  // namespace fp

namespace firepost {

class FireCtr;

/// The FireCtr on the first active object tagged "Player", or null.
FireCtr* findPost(const fp::World& world);
/// `slot` when it still resolves; otherwise looks the post up, keeps it in `slot` and returns it. When there is
/// none, returns null; the first time for each `asker` it also logs an error naming it.
FireCtr* rememberPost(fp::Ref<FireCtr>& slot, const fp::Component& asker);

}  // namespace firepost
