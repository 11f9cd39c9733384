/*
 * Keeps a scene object's hierarchy, active state, transform and components in step, and tells the
 * scene what changed. Local position, rotation and scale are the stored values; the world matrix
 * and rotation are caches rebuilt on demand through the parents, so code that changes a local
 * value or the parent must call markPoseDirty(). Active state flows down the tree through
 * refreshActive(), which has the scene update the components, but only once the scene is
 * activated.
 */
#include "engine/core/gameobject.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    // The scene is told after the change and needs both tags, so the old one is saved first.
    std::string old = std::move(tag_);
    tag_ = std::move(t);
    scene_->tagChanged(*this, old);
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (scene_->activated()) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroying_;
    // Children depend on this object only through activeInHierarchy_, so an unchanged result ends
    // the walk. Setting a child active under an inactive parent stops here: the flag is stored,
    // but no hook runs.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: a lifecycle hook may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) scene_->updateLive(*components_[i]);
    // Passes the member rather than `now`, as a hook run above may have changed it.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

Ref<GameObject> GameObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return Ref<GameObject>(nullptr, "child");
    return Ref<GameObject>(children_[static_cast<size_t>(index)], "child");
}

Ref<GameObject> GameObject::findChild(std::string_view n) const {
    for (GameObject* c : children_)
        if (c->name_ == n) return Ref<GameObject>(c, "child");
    return Ref<GameObject>(nullptr, "child");
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    const auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::setParent(GameObject* p, bool keepWorldPose) {
    if (p == parent_ || p == this) return;
    for (GameObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    // World pose must be read before relinking, because it is computed through the old parent.
    const Vec3 pos = position();
    const Quat rot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    treeVersion_.fetch_add(1, std::memory_order_relaxed);
    if (p) p->children_.push_back(this);
    // Without keepWorldPose the local values stay and the object moves with its new parent. Scale
    // is left alone in both cases, so the world scale can change.
    if (keepWorldPose) {
        localPos_ = p ? p->inverseTransformPoint(pos) : pos;
        localRot_ = p ? glm::inverse(p->rotation()) * rot : rot;
    }
    markPoseDirty();
    // Comes last, so that lifecycle hooks see the new parent and pose.
    if (scene_->activated()) refreshActive(p ? p->activeInHierarchy_ : true);
}

// --- transform -------------------------------------------------------------------------------

void GameObject::setLayer(int l) {
    layer_ = l;
    noteWatchedChange();
}

void GameObject::noteWatchedChange() {
    // poseNoted_ keeps an object that moves several times from being listed more than once.
    if (!poseWatched_ || poseNoted_) return;
    poseNoted_ = true;
    scene_->watchedMoves_.push_back(this);
}

// Visits the whole subtree, as each descendant caches a world pose built on this one. It does not
// stop at objects already dirty, since their poseVersion_ must count this change too.
void GameObject::markPoseDirty() {
    worldDirty_ = true;
    ++poseVersion_;
    noteWatchedChange();
    for (GameObject* c : children_) c->markPoseDirty();
}

void GameObject::updateWorld() const {
    const Mat4 local = trs(localPos_, localRot_, localScale_);
    if (parent_) {
        world_ = parent_->localToWorld() * local;
        // Rotation is cached apart from the matrix, whose axes also carry scale. Normalising keeps
        // rounding errors from building up down the tree.
        worldRot_ = glm::normalize(parent_->rotation() * localRot_);
    } else {
        world_ = local;
        worldRot_ = localRot_;
    }
    worldDirty_ = false;
}

const Mat4& GameObject::localToWorld() const {
    if (worldDirty_) updateWorld();
    return world_;
}

void GameObject::setLocalPosition(const Vec3& p) {
    localPos_ = p;
    markPoseDirty();
}

void GameObject::setLocalRotation(const Quat& r) {
    localRot_ = glm::normalize(r);
    markPoseDirty();
}

void GameObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markPoseDirty();
}

Vec3 GameObject::position() const { return Vec3(localToWorld()[3]); }

Quat GameObject::rotation() const {
    if (worldDirty_) updateWorld();
    return worldRot_;
}

// Multiplies scales axis by axis and ignores rotations between the levels, so under a rotated,
// unevenly scaled parent it is only approximate.
Vec3 GameObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 GameObject::inverseTransformPoint(const Vec3& p) const { return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1)); }

void GameObject::setPosition(const Vec3& p) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    markPoseDirty();
}

void GameObject::setRotation(const Quat& r) {
    localRot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
    markPoseDirty();
}

void GameObject::setPositionAndRotation(const Vec3& p, const Quat& r) {
    if (parent_) {
        localPos_ = parent_->inverseTransformPoint(p);
        localRot_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
    } else {
        localPos_ = p;
        localRot_ = glm::normalize(r);
    }
    markPoseDirty();
}

void GameObject::translate(const Vec3& d, Space space) {
    // setPosition() takes world space, so a Self offset is first turned by the object's rotation.
    // With a yaw of 90 degrees, (0, 0, 1) moves the object by (1, 0, 0).
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void GameObject::rotate(const Vec3& e, Space space) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRot_ * euler(e));
    else
        setRotation(euler(e) * rotation());
}

void GameObject::rotate(const Vec3& a, float degrees, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRot_ * angleAxis(degrees, a));
    else
        setRotation(angleAxis(degrees, a) * rotation());
}

void GameObject::lookAt(const Vec3& point, const Vec3& worldUp) {
    const Vec3 d = point - position();
    // Closer than about 1e-6 there is no usable direction, so the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(lookRotation(d, worldUp));
}

// --- components ------------------------------------------------------------------------------

Component* GameObject::findComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->destroying_ && c->type_->name == typeName) return c.get();
    return nullptr;
}

Component& GameObject::addComponent(const ComponentType& type) { return attach(type.create(), type); }

// Takes ownership and keeps the address of `type`, which must outlive the component. Owner, type
// and field labels are set and the component is listed before the scene hears of it, so code run
// from componentAdded() finds it complete.
Component& GameObject::attach(std::unique_ptr<Component> c, const ComponentType& type) {
    c->owner_ = this;
    c->type_ = &type;
    for (const FieldInfo& f : type.fields)
        if (f.label) f.label(*c);
    // Taken before the move, which leaves `c` null.
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_->componentAdded(ref);
    return ref;
}

}  // namespace eng
