/*
 * Copies the level number from the preferences on the first frame; a later change of the
 * preference is not picked up.
 */
#include "game/level/PlayerTriggerController.h"

#include "game/state/keys.h"

namespace game {

void PlayerTriggerController::firstFrame() { levelPrefs = prefs().getInt(keys::Level); }

void PlayerTriggerController::describe(eng::TypeBuilder<PlayerTriggerController>& t) {
    ENG_FIELDS(t, gameover, levelPrefs, count);
}

}  // namespace game
