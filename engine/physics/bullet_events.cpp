// Contact and trigger events: after each step the contact manifolds are compared with the
// overlaps of the step before; every overlap that began is reported once, to both sides.
#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_world.h"

namespace eng::bullet {

namespace {

btVector3 velocityAt(const ColliderEntry& c, const btVector3& point) {
    const BodyEntry* b = c.body;
    if (!b || !b->rb) return btVector3(0, 0, 0);
    return b->preLinear + b->preAngular.cross(point - b->rb->getCenterOfMassPosition());
}

}  // namespace

void BulletWorld::collectTouches() {
    touches_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Points of one manifold mostly belong to one pair of colliders: keep only the deepest
        // of a run, so the sort below sees about one record per pair.
        size_t runStart = touches_.size();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderEntry* a = colliderOf(m->getBody0(), pt.m_index0);
            ColliderEntry* b = colliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            btVector3 normal = pt.m_normalWorldOnB;  // from b towards a
            if (a->serial > b->serial) {
                std::swap(a, b);
                normal = -normal;
            }
            const Touch t{{a->serial, b->serial}, a, b, pt.getDistance(), point, normal};
            if (touches_.size() > runStart && touches_.back().key == t.key) {
                if (t.distance < touches_.back().distance) touches_.back() = t;
                continue;
            }
            runStart = touches_.size();
            touches_.push_back(t);
        }
    }
    // One record per pair: the deepest point.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        return x.key == y.key ? x.distance < y.distance : x.key < y.key;
    });
    touches_.erase(std::unique(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   touches_.end());

    // An overlap begins on touching (distance <= 0) and lasts while the pair keeps contact
    // points, so resting contacts that hover around zero do not begin again and again.
    nextActive_.clear();
    begins_.clear();
    size_t j = 0;
    for (const Touch& t : touches_) {
        while (j < active_.size() && active_[j] < t.key) ++j;
        const bool was = j < active_.size() && active_[j] == t.key;
        if (!was && t.distance > 0) continue;
        nextActive_.push_back(t.key);
        if (was) continue;
        const float speed = -(velocityAt(*t.a, t.point) - velocityAt(*t.b, t.point)).dot(t.normal);
        begins_.push_back({Ref<Collider>(t.a->collider), Ref<Collider>(t.b->collider), toGlm(t.point), toGlm(t.normal),
                           std::max(speed, 0.0f)});
    }
    active_.swap(nextActive_);
}

void BulletWorld::dispatchBegins() {
    // Handlers may add or remove colliders; each begin is checked again before every delivery.
    for (size_t i = 0; i < begins_.size(); ++i) {
        const Begin& e = begins_[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        const bool trigger = a->isTrigger() || b->isTrigger();
        deliver(*a, *b, e, true, trigger);
        if ((b = e.b.get()) && (a = e.a.get())) deliver(*b, *a, e, false, trigger);
    }
}

void BulletWorld::deliver(Collider& self, Collider& other, const Begin& e, bool sideA, bool trigger) {
    if (!self.isLive() || !self.backendData) return;
    Contact contact;
    if (!trigger) {
        contact.collider = &other;
        contact.other = &other.gameObject();
        contact.point = e.point;
        contact.normal = sideA ? e.normal : -e.normal;
        contact.relativeSpeed = e.speed;
    }
    GameObject& o = self.gameObject();
    deliverTo(o, self, other, contact, trigger);
    // The body's object hears about its child colliders too (looked up again: a handler may
    // have removed the body).
    auto* entry = static_cast<const ColliderEntry*>(self.backendData);
    if (entry && entry->body && entry->body->object != &o) deliverTo(*entry->body->object, self, other, contact, trigger);
}

void BulletWorld::deliverTo(GameObject& o, Collider& self, Collider& other, const Contact& contact, bool trigger) {
    const Ref<Collider> otherRef(&other);
    const Ref<Collider> selfRef(&self);
    const size_t n = o.components().size();  // components added by a handler wait for the next event
    for (size_t i = 0; i < n && i < o.components().size(); ++i) {
        if (o.isDestroying() || !o.activeInHierarchy()) return;
        Collider* otherNow = otherRef.get();
        if (!otherNow || !selfRef.get()) return;
        Component& c = *o.components()[i];
        if (trigger)
            scene_.dispatchTrigger(c, *otherNow);
        else
            scene_.dispatchContact(c, contact);
    }
}

}  // namespace eng::bullet
