#pragma once
// Components attached to scene objects. Scripts and engine components (colliders, renderers,
// audio sources, ...) share one lifecycle:
//   created     once, when its object is first active in the scene
//   enabled     each time it becomes live (object active in hierarchy and component enabled)
//   firstFrame  once, before its first frame tick
//   tick / afterTick / gui   every frame while live
//   contactBegin / triggerEnter   physics events, dispatched after the physics step
//   disabled    each time it stops being live
//   destroyed   once, when it is destroyed (only if it was created)
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {

class GameObject;
class Scene;
class Engine;
class Collider;
struct ComponentType;

/// A contact that began between two solid colliders, as one side sees it.
struct Contact {
    Ref<Collider> collider;    // the other side's collider
    Ref<GameObject> other;     // the other side's scene object
    Vec3 point{0};             // a contact point, world space
    Vec3 normal{0};            // from the other side towards this one
    float relativeSpeed = 0;   // along the normal, metres per second
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    const ComponentType& type() const { return *type_; }
    const std::string& typeName() const;
    Scene& scene() const;
    Engine& engine() const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Object active in hierarchy, component enabled, not being destroyed.
    bool isLive() const { return live_; }
    bool isDestroying() const { return destroying_; }
    /// Its first-frame call has run (frame hooks are called from then on).
    bool started() const { return started_; }

    // Lifecycle hooks; see the comment at the top of this file.
    virtual void created() {}
    virtual void enabled() {}
    virtual void disabled() {}
    virtual void firstFrame() {}
    virtual void tick() {}
    virtual void afterTick() {}
    virtual void gui() {}
    virtual void contactBegin(const Contact&) {}
    virtual void triggerEnter(Collider&) {}
    virtual void destroyed() {}

private:
    friend class Scene;
    friend class GameObject;
    friend class SequenceScheduler;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroying_ = false;
    bool startQueued_ = false;
    int32_t slot_[3] = {-1, -1, -1};  // positions in the scene's tick, after-tick and GUI lists
    uint32_t sequences_ = 0;          // timed sequences this component owns that are still running
};

}  // namespace eng
