#pragma once
// A scene: the object tree of one level or menu, its call lists and its timed sequences.
// Structural changes asked for during a frame (destroy, delayed destroy) take effect at the end
// of the frame; activation and clones take effect at once, as scripts expect.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/scene_host.h"
#include "engine/core/sequence.h"

namespace eng {

class Scene {
public:
    Scene(SceneHost& host, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    SceneHost& host() const { return host_; }
    Engine& engine() const { return host_.engine(); }
    const Time& time() const { return host_.time(); }
    SequenceScheduler& sequences() { return sequences_; }
    /// The scene's physics world; null until a collider, body or car has asked for one.
    PhysicsWorld* physics() const { return physics_.get(); }
    /// The physics world, made through the host on first use.
    PhysicsWorld& ensurePhysics();
    void setPhysics(PhysicsWorldPtr p);

    /// A new object (active by default) under `parent`, or at the root.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Runs created/enabled for every active object; called once the loader has built the tree.
    void activate();
    bool activated() const { return activated_; }

    // --- queries (only objects active in the hierarchy are found) --------------------------
    Ref<GameObject> findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    Ref<GameObject> find(std::string_view name) const;
    /// Follows a '/'-joined path of names from the root; finds inactive objects too.
    Ref<GameObject> findPath(std::string_view path) const;
    template <class T>
    Ref<T> findObjectOfType() const {
        for (GameObject* o : objects_)
            if (o && o->activeInHierarchy())
                if (auto r = o->getComponent<T>()) return r;
        return Ref<T>(nullptr, "object of type");
    }
    /// Every object of the scene, parents before children, in creation order.
    std::vector<GameObject*> allObjects() const;
    std::vector<GameObject*> roots() const;
    size_t objectCount() const { return liveObjects_; }

    /// Hands every watched object whose pose or layer changed since the last call to `fn`,
    /// once each, and empties the list.
    template <class F>
    void takeWatchedMoves(F&& fn) {
        for (size_t i = 0; i < watchedMoves_.size(); ++i) {
            GameObject* o = watchedMoves_[i];
            o->poseNoted_ = false;
            fn(*o);
        }
        watchedMoves_.clear();
    }

    // --- clone and destroy -----------------------------------------------------------------
    /// Copies `original` with its children and components at the root; references into the copied
    /// tree are remapped to the copy.
    GameObject& instantiate(const GameObject& original);
    GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation);
    /// Destroyed at the end of this frame.
    void destroy(GameObject& obj);
    void destroy(Component& c);
    /// Destroyed once `delay` seconds of scaled game time have passed; scheduling again never
    /// postpones an earlier request.
    void destroy(GameObject& obj, float delay);

    // --- frame phases, called by Engine::frame in its documented order ---------------------
    void runFirstFrames();
    void runTicks();
    void runAfterTicks();
    /// `beforeEach` runs before each GUI call (the engine resets the GUI's drawing state).
    void runGui(const std::function<void()>& beforeEach = {});
    void endOfFrame();
    void dispatchContact(Component& c, const Contact& contact);
    void dispatchTrigger(Component& c, Collider& other);

    /// Calls `fn` as a script call: a missing reference or other error stops it, logs one line
    /// naming the component and `operation`, and play goes on. Returns false when it failed.
    template <class F>
    bool guarded(const Component& c, const char* operation, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            reportFailure(c, operation, e);
            return false;
        }
    }
    static void reportFailure(const Component& c, const char* operation, const std::exception& e);

    /// Runs a bound operation by name, as a button or a scene event does.
    bool callOperation(Component& c, std::string_view op, const OpArg& arg = {});

private:
    friend class GameObject;
    friend class Component;
    void registerObject(GameObject* o);
    void componentAdded(Component& c);
    void updateLive(Component& c);
    void becomeLive(Component& c);
    void becomeDead(Component& c);
    void queueStart(Component& c);
    void tagChanged(GameObject& o, const std::string& oldTag);
    void reallyDestroy(GameObject& o);
    void destroyComponentNow(Component& c);
    void compactLists();
    template <class Call>
    void runList(int list, const char* operation, ComponentType::BatchFn ComponentType::*batch, Call&& call);

    SceneHost& host_;
    std::string name_;
    int buildIndex_;
    bool activated_ = false;
    bool tearingDown_ = false;
    PhysicsWorldPtr physics_;
    SequenceScheduler sequences_;

    std::vector<GameObject*> objects_;  // owning: deleted by reallyDestroy / ~Scene
    size_t liveObjects_ = 0;
    // Looked up by string_view without making a string: findWithTag runs every frame.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> byTag_;

    std::vector<Component*> lists_[3];  // tick, after-tick, GUI; holes are null
    bool listHoles_ = false;
    std::vector<Component*> pendingStart_, startBatch_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<Ref<GameObject>> delayedDestroy_;
    std::vector<GameObject*> watchedMoves_;  // watched objects moved since physics last looked
};

}  // namespace eng
