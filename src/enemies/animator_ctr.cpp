/*
 * Copies the scene's aniSpeed to the Animator on the same object at start; without one it only
 * logs a warning.
 */
#include "enemies/animator_ctr.h"

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"

namespace firepost {

void AnimatorCtr::start() {
    if (fp::Animator* a = gameObject().getComponent<fp::Animator>()) a->speed = aniSpeed;
    else fp::logWarning("enemies: AnimatorCtr on '" + gameObject().name() + "' has no Animator beside it");
}

}  // namespace firepost
