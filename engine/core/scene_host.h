#pragma once
// What a scene asks of the runtime that runs it (the Engine, engine/runtime/engine.h). The
// object model names the runtime and the physics world only through this interface, so it
// builds and tests without any service.
#include <memory>

#include "engine/core/time.h"

namespace eng {

class Engine;
class PhysicsWorld;
class Scene;

/// Owns a physics world; the deleter comes from the physics library that made it.
struct PhysicsWorldDeleter {
    void (*destroy)(PhysicsWorld*) = nullptr;
    void operator()(PhysicsWorld* p) const {
        if (p && destroy) destroy(p);
    }
};
using PhysicsWorldPtr = std::unique_ptr<PhysicsWorld, PhysicsWorldDeleter>;

class SceneHost {
public:
    virtual ~SceneHost() = default;
    /// The clock timed sequences and animations run on.
    virtual Time& time() = 0;
    /// The runtime itself, for scripts' service short-hands.
    virtual Engine& engine() = 0;
    /// A physics world for `scene`, made when its first collider, body or car joins.
    virtual PhysicsWorldPtr createPhysics(Scene& scene) = 0;
};

}  // namespace eng
