/*
 * Runs the registration function of each engine component area once per process; later calls
 * return at once.
 */
#include "engine/scene/engine_types.h"

#include "engine/core/types.h"

namespace eng {

void registerPhysicsTypes();
void registerRenderTypes();
void registerUiTypes();
void registerSceneTypes();
void registerAnimationTypes();
void registerAudioTypes();
void registerVehicleTypes();
void registerVideoAdTypes();

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a nested call returns instead of starting the registrations
    // again.
    done = true;
    registerPhysicsTypes();
    registerRenderTypes();
    registerUiTypes();
    registerSceneTypes();
    registerAnimationTypes();
    registerAudioTypes();
    registerVehicleTypes();
    registerVideoAdTypes();
}

}  // namespace eng
