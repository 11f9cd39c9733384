/*
 * Passes the turn along a checkpoint chain: the player's entry switches the next one on, then this
 * one off.
 */
#include "game/taxi/chkpointsenable.h"

#include "game/state/contract.h"

namespace game {

void chkpointsenable::triggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(tags::Player)) return;
    chkpoint->setActive(true);
    self().setActive(false);
}

void chkpointsenable::describe(eng::TypeBuilder<chkpointsenable>& t) { ENG_FIELDS(t, chkpoint); }

}  // namespace game
