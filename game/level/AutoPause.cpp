#include "game/level/AutoPause.h"

namespace game {

namespace {
constexpr const char* kTag = "level";
// The in-level game manager and its pause, reached by name so that this script also serves
// scenes without one.
constexpr std::string_view kManager = "FreeModeGameManager";
constexpr std::string_view kManagerPause = "pauseFunction";
}  // namespace

void AutoPause::firstFrame() {
    waiting = false;
    if (overlay) overlay->setActive(false);
}

void AutoPause::tick() {
    if (input().focusLost()) pauseNow();
    else if (waiting && input().keyDown(eng::Key::Enter)) resume();
}

void AutoPause::pauseNow() {
    eng::OperationScope op;
    // Already paused (by the player, or still by us): nothing to add.
    if (waiting || engine().timeScale() == 0) return;
    eng::log().info(kTag, "the window lost the focus: paused");
    if (pauseThroughManager()) return;
    before_ = engine().timeScale();
    engine().setTimeScale(0);
    waiting = true;
    if (overlay) overlay->setActive(true);
}

bool AutoPause::pauseThroughManager() {
    for (eng::GameObject* o : scene().allObjects()) {
        if (!o->activeInHierarchy()) continue;
        if (eng::Component* manager = o->findComponent(kManager)) {
            scene().callOperation(*manager, kManagerPause);
            return true;
        }
    }
    return false;
}

void AutoPause::resume() {
    eng::OperationScope op;
    if (!waiting) return;
    waiting = false;
    engine().setTimeScale(before_);
    if (overlay) overlay->setActive(false);
}

void AutoPause::describe(eng::TypeBuilder<AutoPause>& t) {
    ENG_FIELDS(t, overlay, waiting);
    ENG_OPS(t, pauseNow, resume);
}

}  // namespace game
