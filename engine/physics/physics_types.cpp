#include "engine/core/types.h"
#include "engine/physics/autopilot.h"
#include "engine/physics/physics.h"
#include "engine/physics/vehicle.h"

namespace eng {

void registerPhysicsTypes() {
    registerType<BoxCollider>("BoxCollider", false, [](TypeBuilder<BoxCollider>& t) {
        t.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
        t.custom("isTrigger", "bool", [](const BoxCollider& c) { return Json(c.isTrigger()); },
                 [](BoxCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<SphereCollider>("SphereCollider", false, [](TypeBuilder<SphereCollider>& t) {
        t.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
        t.custom("isTrigger", "bool", [](const SphereCollider& c) { return Json(c.isTrigger()); },
                 [](SphereCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<CapsuleCollider>("CapsuleCollider", false, [](TypeBuilder<CapsuleCollider>& t) {
        t.field("center", &CapsuleCollider::center).field("radius", &CapsuleCollider::radius);
        t.field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
        t.custom("isTrigger", "bool", [](const CapsuleCollider& c) { return Json(c.isTrigger()); },
                 [](CapsuleCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<MeshCollider>("MeshCollider", false, [](TypeBuilder<MeshCollider>& t) {
        t.field("mesh", &MeshCollider::mesh);
        t.custom("isTrigger", "bool", [](const MeshCollider& c) { return Json(c.isTrigger()); },
                 [](MeshCollider& c, const Json& v, FieldLoader&) { c.setTrigger(detail::loadBool(v)); });
    });
    registerType<RigidBody>("RigidBody", false, [](TypeBuilder<RigidBody>& t) {
        t.field("mass", &RigidBody::mass).field("drag", &RigidBody::drag);
        t.field("angularDrag", &RigidBody::angularDrag).field("useGravity", &RigidBody::useGravity);
        t.field("centerOfMass", &RigidBody::centerOfMass).field("contactsWithStatic", &RigidBody::contactsWithStatic);
        t.custom("isKinematic", "bool", [](const RigidBody& b) { return Json(b.isKinematic()); },
                 [](RigidBody& b, const Json& v, FieldLoader&) { b.setKinematic(detail::loadBool(v)); });
        t.custom("constraints", "int", [](const RigidBody& b) { return Json(b.constraints()); },
                 [](RigidBody& b, const Json& v, FieldLoader&) { b.setConstraints(static_cast<uint32_t>(detail::loadInt(v))); });
    });
    registerType<CarController>("CarController", false, [](TypeBuilder<CarController>& t) {
        t.field("wheelRadius", &CarSettings::wheelRadius).field("halfTrack", &CarSettings::halfTrack);
        t.field("frontAxle", &CarSettings::frontAxle).field("rearAxle", &CarSettings::rearAxle);
        t.field("wheelHeight", &CarSettings::wheelHeight);
        t.field("suspensionRestLength", &CarSettings::suspensionRestLength);
        t.field("suspensionTravel", &CarSettings::suspensionTravel);
        t.field("suspensionStiffness", &CarSettings::suspensionStiffness);
        t.field("suspensionDamping", &CarSettings::suspensionDamping);
        t.field("suspensionCompression", &CarSettings::suspensionCompression);
        t.field("friction", &CarSettings::friction).field("rollInfluence", &CarSettings::rollInfluence);
        t.field("maxSteerAngle", &CarSettings::maxSteerAngle).field("highSpeedSteer", &CarSettings::highSpeedSteer);
        t.field("engineForce", &CarSettings::engineForce).field("brakeForce", &CarSettings::brakeForce);
        t.field("reverseForce", &CarSettings::reverseForce);
        t.field("maxSpeed", &CarSettings::maxSpeed).field("maxReverseSpeed", &CarSettings::maxReverseSpeed);
        t.field("coastDeceleration", &CarSettings::coastDeceleration);
        t.field("overspeedDeceleration", &CarSettings::overspeedDeceleration);
        t.field("wheelVisuals", &CarController::wheelVisuals);
        t.op("setTopSpeed", &CarController::setTopSpeed);
    });
    registerType<PlayerCarInput>("PlayerCarInput", false, [](TypeBuilder<PlayerCarInput>& t) {
        t.field("steerSpeed", &PlayerCarInput::steerSpeed).field("steerReturnSpeed", &PlayerCarInput::steerReturnSpeed);
    });
    registerType<Autopilot>("Autopilot", false, [](TypeBuilder<Autopilot>& t) {
        t.field("cruiseSpeed", &Autopilot::cruiseSpeed).field("cornerSpeed", &Autopilot::cornerSpeed);
        t.field("deceleration", &Autopilot::deceleration).field("lookAhead", &Autopilot::lookAhead);
        t.field("arriveDistance", &Autopilot::arriveDistance);
        t.op("cancel", &Autopilot::cancel);
    });
}

}  // namespace eng
