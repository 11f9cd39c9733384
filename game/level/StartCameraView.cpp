/*
 * Calls the manager's view switch as often as the saved cameraView says: 0 keeps the first view, 2
 * steps twice.
 */
#include "game/level/StartCameraView.h"

#include "game/level/FreeModeGameManager.h"
#include "game/state/settings.h"

namespace game {

void StartCameraView::tick() {
    if (done_) return;
    done_ = true;
    FreeModeGameManager* manager = FreeModeGameManager::instance.get();
    // A manager that belongs to another scene is left alone.
    if (!manager || &manager->scene() != &scene()) return;
    for (int i = 0; i < Settings::load(prefs()).cameraView; ++i) manager->switchCameraFunction();
}

}  // namespace game
