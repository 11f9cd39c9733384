/*
 * Runs the type registration functions declared here, once per process however often it is called.
 */
#include "engine/core/engine_types.h"

#include "engine/core/types.h"
#include "engine/physics/physics.h"

namespace eng {

void registerPhysicsTypes();
void registerRenderTypes();
void registerUiTypes();
void registerSceneTypes();
void registerAnimationTypes();

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls, so a nested call returns at once.
    done = true;
    registerPhysicsTypes();
    registerRenderTypes();
    registerUiTypes();
    registerSceneTypes();
    registerAnimationTypes();
}

}  // namespace eng
