#pragma once
// Base of the game's scripts: a component with short-hands for the services scripts use.
#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics.h"

namespace eng {

class Script : public Component {
public:
    GameObject& self() const { return gameObject(); }
    Time& time() const { return engine().time(); }
    float deltaTime() const { return engine().time().deltaTime; }
    Input& input() const { return engine().input(); }
    PrefStore& prefs() const { return engine().prefs(); }
    Platform& platform() const { return engine().platform(); }
    PhysicsWorld& physics() const;

    Ref<GameObject> findWithTag(std::string_view tag) const { return scene().findWithTag(tag); }
    Ref<GameObject> find(std::string_view name) const { return scene().find(name); }
    template <class T>
    Ref<T> getComponent() const {
        return gameObject().getComponent<T>();
    }

    /// Starts a timed sequence owned by this script, named after its coroutine function unless
    /// `name` is given (a lambda's sequence needs one).
    void startSequence(Sequence s, const char* name = nullptr) { scene().sequences().start(std::move(s), *this, name); }
    void destroy(GameObject& o) const { scene().destroy(o); }
    void destroy(GameObject& o, float delay) const { scene().destroy(o, delay); }
    void destroy(Component& c) const { scene().destroy(c); }
};

}  // namespace eng
