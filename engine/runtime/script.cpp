/*
 * Gives scripts the physics world of the scene they belong to.
 */
#include "engine/runtime/script.h"

namespace eng {

PhysicsWorld& Script::physics() const { return scene().ensurePhysics(); }

}  // namespace eng
