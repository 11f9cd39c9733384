/*
 * Looks the end point up afresh each tick, so the arrow follows one that appears, changes or goes.
 */
#include "game/taxi/arrow1.h"

#include "engine/render/components.h"
#include "game/state/contract.h"

namespace game {

namespace {
// Switches renderers, not the object's active state, so the arrow's script keeps ticking while
// hidden.
void setVisible(eng::GameObject& o, bool on) {
    for (const auto& c : o.components())
        if (auto* m = dynamic_cast<eng::MeshRenderer*>(c.get())) m->visible = on;
    for (eng::GameObject* child : o.children()) setVisible(*child, on);
}
}  // namespace

void arrow1::tick() {
    finishpoint = findWithTag(tags::EndPoint);
    eng::GameObject* target = finishpoint.get();
    show(target != nullptr);
    if (target) self().lookAt(target->position(), eng::axis::up);
}

void arrow1::show(bool on) {
    // The hierarchy is walked only when visibility changes.
    if (on == shown_) return;
    shown_ = on;
    setVisible(self(), on);
}

void arrow1::describe(eng::TypeBuilder<arrow1>& t) { ENG_FIELDS(t, finishpoint); }

}  // namespace game
