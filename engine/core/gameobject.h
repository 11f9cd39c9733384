#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components. The scene owns
// every object; objects own their components. Scripts hold Refs, never raw pointers.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace eng {

enum class Space { Self, World };

inline constexpr const char* kUntagged = "Untagged";

class GameObject final : public Object {
public:
    ~GameObject() override;

    // --- identity -------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l);
    Scene& scene() const { return *scene_; }
    /// Names from the root joined by '/'.
    std::string path() const;

    // --- activation -----------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// True once destroy was asked for (the object goes at the end of the frame).
    bool isDestroying() const { return destroying_; }
    void setActive(bool on);

    // --- hierarchy ------------------------------------------------------------------------
    Ref<GameObject> parent() const { return Ref<GameObject>(parent_, "parent"); }
    GameObject* parentPtr() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`; missing when out of range.
    Ref<GameObject> child(int index) const;
    const std::vector<GameObject*>& children() const { return children_; }
    Ref<GameObject> findChild(std::string_view name) const;
    void setParent(GameObject* p, bool keepWorldPose = true);
    int siblingIndex() const;

    // --- transform ------------------------------------------------------------------------
    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return eng::eulerAngles(localRot_); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& r);
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(euler(e)); }
    void setLocalScale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return eng::eulerAngles(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& r);
    void setEulerAngles(const Vec3& e) { setRotation(euler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& r);

    Vec3 forward() const { return rotation() * axis::forward; }
    Vec3 right() const { return rotation() * axis::right; }
    Vec3 up() const { return rotation() * axis::up; }

    void translate(const Vec3& d, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// Turns the forward axis towards `point`, the up axis as close to `worldUp` as possible.
    void lookAt(const Vec3& point, const Vec3& worldUp = axis::up);

    const Mat4& localToWorld() const;
    Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformPoint(const Vec3& p) const;

    /// Bumped whenever this object's world pose may have changed (own or a parent's move).
    uint32_t poseVersion() const { return poseVersion_; }
    /// Bumped whenever any object anywhere gets or loses a parent: until it changes, whatever
    /// was found by walking up from an object still holds (physics' owner of a collider).
    static uint32_t treeVersion() { return treeVersion_.load(std::memory_order_relaxed); }
    /// A watched object is listed with its scene (Scene::takeWatchedMoves) each time its pose
    /// or layer changes, so that physics follows the few static colliders that move without
    /// looking at every one of them every step.
    void watchPose(bool on) { poseWatched_ = on; }

    // --- components -----------------------------------------------------------------------
    template <class T>
    Ref<T> getComponent() const {
        for (const auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return Ref<T>(t, "component");
        return Ref<T>(nullptr, "component");
    }
    /// Looks a component up by its type name, used as T.
    template <class T>
    Ref<T> getComponent(std::string_view typeName) const {
        return Ref<T>(dynamic_cast<T*>(findComponent(typeName)), "component");
    }
    Component* findComponent(std::string_view typeName) const;
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T& addComponent() {
        const ComponentType* t = TypeRegistry::global().of<T>();
        if (!t) throw std::logic_error("component type not registered");
        return static_cast<T&>(addComponent(*t));
    }
    Component& addComponent(const ComponentType& type);
    /// Adds an existing component (from a loader or clone); lifecycle follows the object's state.
    Component& attach(std::unique_ptr<Component> c, const ComponentType& type);

private:
    friend class Scene;
    GameObject(Scene& scene, std::string name);
    void markPoseDirty();
    void noteWatchedChange();
    void refreshActive(bool parentActive);
    void updateWorld() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = kUntagged;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once the scene activates it
    bool destroying_ = false;
    double destroyAt_ = -1;  // scaled time of a delayed destroy, -1 when none

    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPos_{0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRot_{1, 0, 0, 0};
    mutable bool worldDirty_ = true;
    static inline std::atomic<uint32_t> treeVersion_{0};  // scenes may be built on a loading thread
    uint32_t poseVersion_ = 0;
    bool poseWatched_ = false;
    bool poseNoted_ = false;   // in the scene's list of watched moves
    int32_t sceneIndex_ = -1;  // position in the scene's object list
};

}  // namespace eng
