/*
 * Describes the collider shapes and the rigid body to the type registry, so that their fields can
 * be read and written as JSON. Public fields are listed by name, while state behind accessors gets
 * a getter and setter pair. Loading therefore runs the same setters as code does, and a component
 * that is already in a world passes the change on to it.
 */
#include "engine/core/types.h"
#include "engine/physics/physics.h"

namespace eng {

void registerPhysicsTypes() {
    registerType<BoxCollider>("BoxCollider", false, [](TypeBuilder<BoxCollider>& t) {
        ENG_FIELDS(t, center, size, raysOnly);
        // trigger_ is protected, and writing it directly would skip the colliderChanged call in
        // setTrigger.
        t.custom("isTrigger", "bool", [](const BoxCollider& c) { return Json(c.isTrigger()); },
                 [](BoxCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<SphereCollider>("SphereCollider", false, [](TypeBuilder<SphereCollider>& t) {
        ENG_FIELDS(t, center, radius);
        t.custom("isTrigger", "bool", [](const SphereCollider& c) { return Json(c.isTrigger()); },
                 [](SphereCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<CapsuleCollider>("CapsuleCollider", false, [](TypeBuilder<CapsuleCollider>& t) {
        ENG_FIELDS(t, center, radius, height, direction);
        t.custom("isTrigger", "bool", [](const CapsuleCollider& c) { return Json(c.isTrigger()); },
                 [](CapsuleCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<MeshCollider>("MeshCollider", false, [](TypeBuilder<MeshCollider>& t) {
        // Only the mesh name is stored, not its triangles.
        ENG_FIELDS(t, mesh);
        t.custom("isTrigger", "bool", [](const MeshCollider& c) { return Json(c.isTrigger()); },
                 [](MeshCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<RigidBody>("RigidBody", false, [](TypeBuilder<RigidBody>& t) {
        ENG_FIELDS(t, mass, drag, angularDrag, useGravity, centerOfMass, contactsWithStatic);
        // Loading the value the body already has does nothing, as setKinematic returns early.
        t.custom("isKinematic", "bool", [](const RigidBody& b) { return Json(b.isKinematic()); },
                 [](RigidBody& b, const Json& v, FieldLoader&) { b.setKinematic(detail::loadBool(v)); });
        // The Constraint bits are stored as one integer: kFreezePositionX with kFreezeRotationY is
        // 2 + 32 = 34, and kFreezeAll is 126.
        t.custom("constraints", "int", [](const RigidBody& b) { return Json(b.constraints()); },
                 [](RigidBody& b, const Json& v, FieldLoader&) { b.setConstraints(static_cast<uint32_t>(detail::loadInt(v))); });
    });
}

}  // namespace eng
