#include "game/level/PlayerTriggerController.h"

#include "game/state/keys.h"

namespace game {

void PlayerTriggerController::firstFrame() { levelPrefs = prefs().getInt(keys::Level); }

void PlayerTriggerController::describe(eng::TypeBuilder<PlayerTriggerController>& t) {
    t.field("gameover", &PlayerTriggerController::gameover).field("levelPrefs", &PlayerTriggerController::levelPrefs);
    t.field("count", &PlayerTriggerController::count);
}

}  // namespace game
