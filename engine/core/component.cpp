/*
 * Reaches a component's scene and engine through its owner, and reports changes of the enabled
 * flag to the scene.
 */
#include "engine/core/component.h"

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"

namespace eng {

const std::string& Component::typeName() const { return type_->name; }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before GameObject::attach() there is no owner, so only the flag changes.
    if (owner_) owner_->scene().updateLive(*this);
}

}  // namespace eng
