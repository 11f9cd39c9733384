/*
 * Gives scripts the scene's physics world, treating its absence as a missing reference.
 */
#include "engine/core/script.h"

namespace eng {

PhysicsWorld& Script::physics() const {
    PhysicsWorld* p = scene().physics();
    if (!p) throwMissing("physics world");
    return *p;
}

}  // namespace eng
