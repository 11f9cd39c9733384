/*
 * Owns a tree of game objects and runs their scripts from creation to destruction. updateLive
 * decides whether a component should be running; becomeLive and becomeDead then keep the call
 * lists and the start queue in step with its live_ flag. runList walks those lists by index, so a
 * component that stops leaves a null, which endOfFrame closes up. During play, destroy requests
 * only queue and endOfFrame does the deleting, so raw pointers held by a pass stay valid until
 * then. Each object knows its slot in objects_ as sceneIndex_, and slot order doubles as creation
 * order.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

namespace {
enum List { kTick = 0, kAfterTick = 1, kGui = 2 };
// Indexed by List: entry l is the hook bit that puts a component into lists_[l]. Both orders must
// match, and the loops over the lists count to a literal 3.
constexpr uint32_t kListHooks[3] = {kHookTick, kHookAfterTick, kHookGui};
}  // namespace

Scene::Scene(SceneHost& host, std::string name, int buildIndex)
    : host_(host), name_(std::move(name)), buildIndex_(buildIndex), sequences_(host.time()) {}

Scene::~Scene() {
    // From here on updateLive returns at once, so components added by the hooks below are never
    // created or enabled.
    tearingDown_ = true;
    sequences_.cancelAll();
    // Scripts see the scene go: disabled, then destroyed, parents first. Index loops: a hook may
    // add components.
    for (GameObject* o : allObjects()) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_) {
                // Only the flag is cleared, without becomeDead: the call lists are not run again,
                // so their slots need no upkeep.
                c->live_ = false;
                guarded(*c, "disabled", [c] { c->disabled(); });
            }
        }
    }
    // The tree is walked afresh, so objects made by a disabled hook are included.
    for (GameObject* o : allObjects())
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->created_) guarded(*c, "destroyed", [c] { c->destroyed(); });
        }
    // Catches sequences started by the hooks above. It has to precede the deletes, because
    // finishing a sequence writes to its owner's counter.
    sequences_.cancelAll();
    for (GameObject* o : objects_) delete o;
    objects_.clear();
    // Released after the objects, so the world still exists while their destructors run.
    physics_.reset();
}

void Scene::setPhysics(PhysicsWorldPtr p) { physics_ = std::move(p); }

PhysicsWorld& Scene::ensurePhysics() {
    if (!physics_) physics_ = host_.createPhysics(*this);
    return *physics_;
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto* o = new GameObject(*this, std::move(name));
    registerObject(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        GameObject::treeVersion_.fetch_add(1, std::memory_order_relaxed);
    }
    // Before activation nothing is refreshed here; activate() does it from the roots. Afterwards
    // an object under an inactive parent starts inactive, and one at the root starts active.
    if (activated_) o->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return *o;
}

void Scene::registerObject(GameObject* o) {
    // The slot lets reallyDestroy clear its entry without a search and gives tagChanged its sort
    // key. The object's tag must be set before this call, or it is filed under the wrong one.
    o->sceneIndex_ = static_cast<int32_t>(objects_.size());
    objects_.push_back(o);
    ++liveObjects_;
    byTag_[o->tag_].push_back(o);
}

void Scene::activate() {
    if (activated_) return;
    // Set before the refresh, since updateLive does nothing while this is false. Objects created
    // by a hook meanwhile are refreshed by createObject, and roots() returns a copy that they
    // cannot disturb.
    activated_ = true;
    for (GameObject* r : roots()) r->refreshActive(true);
}

// --- queries -----------------------------------------------------------------------------------

Ref<GameObject> Scene::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it != byTag_.end())
        for (GameObject* o : it->second)
            if (o->activeInHierarchy_) return Ref<GameObject>(o, "object with tag");
    return Ref<GameObject>(nullptr, "object with tag");
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it != byTag_.end())
        for (GameObject* o : it->second)
            if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

Ref<GameObject> Scene::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        Ref<GameObject> r = findPath(name);
        // findPath also returns inactive objects, so they are filtered out here. The result is
        // wrapped again to carry the same label as a search by plain name.
        if (r && r->activeInHierarchy()) return Ref<GameObject>(r.get(), "object named");
        return Ref<GameObject>(nullptr, "object named");
    }
    for (GameObject* o : objects_)
        if (o && o->activeInHierarchy_ && o->name_ == name) return Ref<GameObject>(o, "object named");
    return Ref<GameObject>(nullptr, "object named");
}

// Takes the first match at each level and never backtracks: with two roots named "A" where only
// the second has a child "B", "A/B" yields null. An empty part, as after a trailing slash, matches
// only an object with an empty name.
Ref<GameObject> Scene::findPath(std::string_view path) const {
    GameObject* at = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        GameObject* next = nullptr;
        if (!at) {
            for (GameObject* o : objects_)
                if (o && !o->parent_ && o->name_ == part) {
                    next = o;
                    break;
                }
        } else {
            for (GameObject* c : at->children_)
                if (c->name_ == part) {
                    next = c;
                    break;
                }
        }
        if (!next) return Ref<GameObject>(nullptr, "object at path");
        at = next;
        // For "Car/Wheel" (9 characters) the parts are 0 to 3 and 4 to 9; start then becomes 10,
        // which is past the size and ends the loop.
        start = end + 1;
    }
    return Ref<GameObject>(at, "object at path");
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o && !o->parent_) out.push_back(o);
    return out;
}

// Depth first with an explicit stack. Pushing in reverse makes the first sibling pop first: a root
// R with children A and B, where A has a child A1, gives R, A, A1, B. The result is a snapshot, so
// callers may run hooks while looping over it.
std::vector<GameObject*> Scene::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(liveObjects_);
    std::vector<GameObject*> stack;
    auto r = roots();
    for (auto it = r.rbegin(); it != r.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// --- clone -------------------------------------------------------------------------------------

namespace {
// Pairs each copied object and component with its copy. find returns null for anything outside the
// copied tree, which tells the caller to leave that reference alone.
struct CloneMap {
    std::vector<std::pair<const Object*, Object*>> pairs;
    Object* find(const Object* o) const {
        for (const auto& [from, to] : pairs)
            if (from == o) return to;
        return nullptr;
    }
};
}  // namespace

GameObject& Scene::instantiate(const GameObject& original) {
    return instantiate(original, original.position(), original.rotation());
}

GameObject& Scene::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation) {
    CloneMap map;
    std::vector<Component*> cloned;
    // Copies the tree without running any lifecycle yet: references are remapped first.
    auto copy = [&](auto& self, const GameObject& src, GameObject* parent) -> GameObject* {
        auto* o = new GameObject(*this, src.name_);
        o->tag_ = src.tag_;
        o->layer_ = src.layer_;
        o->activeSelf_ = src.activeSelf_;
        o->localPos_ = src.localPos_;
        o->localRot_ = src.localRot_;
        o->localScale_ = src.localScale_;
        // Comes after tag_ is set, so the copy is filed under its own tag. Neither a pending nor a
        // delayed destroy of the source object is carried over.
        registerObject(o);
        if (parent) {
            o->parent_ = parent;
            parent->children_.push_back(o);
            GameObject::treeVersion_.fetch_add(1, std::memory_order_relaxed);
        }
        map.pairs.emplace_back(&src, o);
        for (const auto& c : src.components_) {
            // A component already on its way out is not copied, and references to it are therefore
            // not remapped.
            if (c->destroying_) continue;
            std::unique_ptr<Component> cc = c->type_->clone(*c);
            cc->owner_ = o;
            cc->type_ = c->type_;
            map.pairs.emplace_back(c.get(), cc.get());
            cloned.push_back(cc.get());
            o->components_.push_back(std::move(cc));
        }
        for (const GameObject* ch : src.children_) self(self, *ch, o);
        return o;
    };
    GameObject* root = copy(copy, original, nullptr);
    root->name_ += "(Clone)";
    // The copy has no parent, so its local pose is its world pose. The scale remains the source's
    // local scale.
    root->localPos_ = position;
    root->localRot_ = glm::normalize(rotation);
    for (Component* c : cloned)
        for (const FieldInfo& f : c->type_->fields)
            if (f.refs)
                f.refs(*c, [&](RefBase& r) {
                    // Runs only after the whole tree is copied, because a reference may point to
                    // an object or component that is copied later than its holder.
                    if (Object* to = map.find(r.object())) r.setObject(to);
                });
    // Scripts first run here, with their references already pointing into the copy. In a scene not
    // yet activated this is left to activate().
    if (activated_) root->refreshActive(true);
    return *root;
}

// --- destroy -----------------------------------------------------------------------------------

void Scene::destroy(GameObject& obj) {
    if (obj.destroying_) return;
    obj.destroying_ = true;
    // The object is only marked and queued, so its scripts keep running until the end of the
    // frame.
    pendingDestroy_.push_back(Ref<GameObject>(&obj));
}

void Scene::destroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    // Unlike an object, a component stops at once: destroying_ makes updateLive disable it now,
    // while its memory stays until the end of the frame.
    updateLive(c);
    pendingComponentDestroy_.push_back(Ref<Component>(&c));
}

void Scene::destroy(GameObject& obj, float delay) {
    if (delay <= 0) {
        destroy(obj);
        return;
    }
    const double at = host_.time().now + delay;
    // A negative destroyAt_ means nothing is scheduled. At time 10 a delay of 2 stores 12; a later
    // call with 5 would give 15 and changes nothing, while one with 1 moves it to 11. The object
    // is queued just once.
    if (obj.destroyAt_ < 0) {
        obj.destroyAt_ = at;
        delayedDestroy_.push_back(Ref<GameObject>(&obj));
    } else if (at < obj.destroyAt_) {
        obj.destroyAt_ = at;
    }
}

void Scene::destroyComponentNow(Component& c) {
    if (c.live_) becomeDead(c);
    if (c.created_) {
        // Cleared before the hook so that it runs at most once. A component that was never created
        // gets no destroyed call.
        c.created_ = false;
        guarded(c, "destroyed", [&] { c.destroyed(); });
    }
    // After the hooks, so that a sequence started from one of them does not outlive its owner.
    if (c.sequences_ > 0) sequences_.cancelOwnedBy(c);
}

void Scene::reallyDestroy(GameObject& o) {
    // Leave the hierarchy first so every script sees "disabled" before "destroyed".
    o.destroying_ = true;
    o.refreshActive(false);
    // Works on a copy because each child erases itself from children_. Children are thus destroyed
    // before their parent's own components.
    for (GameObject* c : std::vector<GameObject*>(o.children_)) reallyDestroy(*c);
    // Index loop: a destroyed hook may add components.
    for (size_t i = 0; i < o.components_.size(); ++i) destroyComponentNow(*o.components_[i]);
    // Children a destroyed hook made go with their parent.
    while (!o.children_.empty()) reallyDestroy(*o.children_.front());
    if (o.parent_) std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
    GameObject::treeVersion_.fetch_add(1, std::memory_order_relaxed);
    auto& tagged = byTag_[o.tag_];
    std::erase(tagged, &o);
    // watchedMoves_ holds raw pointers, and poseNoted_ says whether this object is among them.
    if (o.poseNoted_) std::erase(watchedMoves_, &o);
    // The slot is emptied rather than erased, so the indices of the other objects stay right.
    objects_[static_cast<size_t>(o.sceneIndex_)] = nullptr;
    --liveObjects_;
    delete &o;
}

void Scene::endOfFrame() {
    const double now = host_.time().now;
    for (size_t i = 0; i < delayedDestroy_.size();) {
        GameObject* o = delayedDestroy_[i].get();
        if (!o) {
            // Removal moves the last entry into slot i, so i stays put and that entry is examined
            // next.
            delayedDestroy_[i] = delayedDestroy_.back();
            delayedDestroy_.pop_back();
        } else if (o->destroyAt_ <= now + 1e-6) {
            // Goes through the normal queue, which is drained further down, so a due object is
            // gone in this same frame.
            destroy(*o);
            delayedDestroy_[i] = delayedDestroy_.back();
            delayedDestroy_.pop_back();
        } else {
            ++i;
        }
    }
    // Loops by index because a destroyed hook may queue more components, which are then handled in
    // this pass. Objects queued by these hooks are also reached, since their loop comes
    // afterwards.
    for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
        Component* c = pendingComponentDestroy_[i].get();
        if (!c) continue;
        destroyComponentNow(*c);
        auto& list = c->owner_->components_;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    pendingComponentDestroy_.clear();
    for (size_t i = 0; i < pendingDestroy_.size(); ++i)
        if (GameObject* o = pendingDestroy_[i].get()) reallyDestroy(*o);
    pendingDestroy_.clear();
    // Shrinks only when fewer than half the slots are in use: 100 slots with 49 live objects are
    // compacted, with 50 they are not. Erasing keeps the relative order, so sceneIndex_ still
    // sorts by creation.
    if (objects_.size() > 64 && liveObjects_ < objects_.size() / 2) {
        std::erase(objects_, nullptr);
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = static_cast<int32_t>(i);
    }
    compactLists();
}

// --- lifecycle ---------------------------------------------------------------------------------

void Scene::componentAdded(Component& c) { updateLive(c); }

// Brings one component in line with its flags. It may be called at any time and repeatedly: hooks
// run only when the state really changes.
void Scene::updateLive(Component& c) {
    if (!activated_ || tearingDown_) return;
    GameObject& o = *c.owner_;
    if (o.activeInHierarchy_ && !c.created_ && !c.destroying_) {
        // Set before the call, so a hook that throws or leads back here does not run twice. Being
        // disabled does not prevent creation; only an inactive object does.
        c.created_ = true;
        guarded(c, "created", [&] { c.created(); });
    }
    // Evaluated after created(), which may itself have disabled the component or its object.
    const bool live = o.activeInHierarchy_ && c.enabled_ && !c.destroying_ && c.created_;
    if (live && !c.live_)
        becomeLive(c);
    else if (!live && c.live_)
        becomeDead(c);
    // Switching off enabled_ alone leaves the component's sequences running; an inactive object or
    // a destroy ends them.
    if ((!o.activeInHierarchy_ || c.destroying_) && c.sequences_ > 0) sequences_.cancelOwnedBy(c);
}

void Scene::becomeLive(Component& c) {
    c.live_ = true;
    const uint32_t hooks = c.type_->hooks;
    for (int l = 0; l < 3; ++l) {
        if (hooks & kListHooks[l]) {
            c.slot_[l] = static_cast<int32_t>(lists_[l].size());
            lists_[l].push_back(&c);
        }
    }
    // started_ is never reset here, so a component that is disabled and enabled again does not get
    // a second firstFrame.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
    // Called last, when slots and queue are complete, so a hook that disables the component again
    // can be undone cleanly by becomeDead.
    guarded(c, "enabled", [&] { c.enabled(); });
}

void Scene::becomeDead(Component& c) {
    c.live_ = false;
    for (int l = 0; l < 3; ++l) {
        if (c.slot_[l] >= 0) {
            // A running pass counts on stable indices, so the entry becomes a hole instead of
            // being erased.
            lists_[l][static_cast<size_t>(c.slot_[l])] = nullptr;
            c.slot_[l] = -1;
            listHoles_ = true;
        }
    }
    if (c.startQueued_) {
        std::erase(pendingStart_, &c);
        c.startQueued_ = false;
    }
    guarded(c, "disabled", [&] { c.disabled(); });
}

// Must not run during a pass, since it shifts entries. Every slot_ is rewritten because becomeDead
// uses it as a direct index.
void Scene::compactLists() {
    if (!listHoles_) return;
    listHoles_ = false;
    for (int l = 0; l < 3; ++l) {
        auto& list = lists_[l];
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->slot_[l] = static_cast<int32_t>(i);
    }
}

// Expects o.tag_ to hold the new tag already.
void Scene::tagChanged(GameObject& o, const std::string& oldTag) {
    std::erase(byTag_[oldTag], &o);
    auto& list = byTag_[o.tag_];
    // Keep creation order so that "the first with this tag" does not depend on tag changes.
    auto pos = std::lower_bound(list.begin(), list.end(), &o,
                                [](const GameObject* a, const GameObject* b) { return a->sceneIndex_ < b->sceneIndex_; });
    list.insert(pos, &o);
}

// --- frame phases ------------------------------------------------------------------------------

void Scene::runFirstFrames() {
    // Repeats until the queue is empty, so components that go live during a firstFrame get theirs
    // in the same call.
    while (!pendingStart_.empty()) {
        startBatch_.clear();
        startBatch_.swap(pendingStart_);
        for (Component* c : startBatch_) {
            // A component disabled by an earlier firstFrame in this batch has the flag cleared and
            // is skipped. If it was enabled again it is queued twice, but the first visit clears
            // the flag and the second does nothing.
            if (!c->startQueued_) continue;
            c->startQueued_ = false;
            if (!c->live_ || c->started_) continue;
            c->started_ = true;
            guarded(*c, "firstFrame", [&] { c->firstFrame(); });
        }
    }
}

template <class Call>
void Scene::runList(int list, const char* operation, ComponentType::BatchFn ComponentType::*batch, Call&& call) {
    // Components that become live during the pass join at the end and wait for the next frame;
    // those that stop leave a hole (null) until the end of the frame. One try block spans the
    // pass rather than one per call, and a run of components of one type is called directly
    // by its type's batch function, which keeps the loop tight: a call that throws is reported
    // and the pass goes on with the next component.
    auto& calls = lists_[list];
    // Fixed up front, which keeps components appended during the pass out of it.
    const size_t n = calls.size();
    size_t i = 0;
    Component* current = nullptr;
    while (i < n) {
        try {
            while (i < n) {
                current = calls[i];
                // Live is not enough: no tick, afterTick or gui comes before firstFrame has been
                // attempted. started_ is set ahead of that call, so a firstFrame that throws does
                // not hold the component back.
                if (!current || !current->started_) {
                    ++i;
                } else if (batch && current->type_->*batch) {
                    (current->type_->*batch)(calls, i, n, current);
                } else {
                    call(*current);
                    ++i;
                }
            }
        } catch (const std::exception& e) {
            // Relies on current and i both standing at the component that threw, so a batch
            // function has to keep them up to date as it advances.
            reportFailure(*current, operation, e);
            ++i;
        }
    }
}

void Scene::runTicks() {
    runList(kTick, "tick", &ComponentType::tickBatch, [](Component& c) { c.tick(); });
}
void Scene::runAfterTicks() {
    runList(kAfterTick, "afterTick", &ComponentType::afterTickBatch, [](Component& c) { c.afterTick(); });
}
void Scene::runGui(const std::function<void()>& beforeEach) {
    // No batch function here, because beforeEach has to run between the individual calls.
    runList(kGui, "gui", nullptr, [&beforeEach](Component& c) {
        if (beforeEach) beforeEach();
        c.gui();
    });
}

void Scene::dispatchContact(Component& c, const Contact& contact) {
    // Only live_ is checked, not started_, so a contact can arrive before firstFrame.
    if (!c.live_ || !(c.type_->hooks & kHookContact)) return;
    guarded(c, "contactBegin", [&] { c.contactBegin(contact); });
}

void Scene::dispatchTrigger(Component& c, Collider& other) {
    if (!c.live_ || !(c.type_->hooks & kHookTrigger)) return;
    guarded(c, "triggerEnter", [&] { c.triggerEnter(other); });
}

void Scene::reportFailure(const Component& c, const char* operation, const std::exception& e) {
    const std::string& type = c.typeName();
    const std::string where = c.gameObject().path();
    // A missing reference may name the operation it happened in, which is then preferred to the
    // caller's name for the phase.
    if (const auto* m = dynamic_cast<const MissingReference*>(&e)) {
        log().error("script", "{}.{}: missing reference '{}' (object \"{}\")", type,
                    m->operation ? m->operation : operation, m->field, where);
    } else {
        log().error("script", "{}.{}: {} (object \"{}\")", type, operation, e.what(), where);
    }
}

bool Scene::callOperation(Component& c, std::string_view op, const OpArg& arg) {
    const OpInfo* info = c.type_->op(op);
    if (!info) {
        log().error("script", "{} has no operation \"{}\"", c.typeName(), op);
        return false;
    }
    OperationScope scope(info->name.c_str());
    // Passes the stored name because op is a string_view and need not end in a null character.
    // False therefore means either an unknown operation or one that threw.
    return guarded(c, info->name.c_str(), [&] { info->call(c, arg); });
}

}  // namespace eng
