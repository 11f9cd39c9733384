// The car on Bullet's ray-cast vehicle: four wheels whose rays ignore triggers and the car
// itself, all-wheel drive, brakes that reverse once the car stands, and a top-speed limiter.
#include "engine/physics/vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/autopilot.h"
#include "engine/physics/bullet_world.h"

namespace eng {

namespace bullet {

namespace {

// Finds the nearest solid thing under a wheel. needsCollision replaces Bullet's own group and mask
// test, so only the two conditions in it decide what a wheel can stand on.
struct WheelRay final : btCollisionWorld::RayResultCallback {
    explicit WheelRay(const BodyEntry* self) : self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response, such as triggers, must not carry the car.
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return ownerBody(o) != self_;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Returning the fraction shortens the ray to this hit, so a later result can only be
        // nearer and the last one stored is the closest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    btVector3 normal{0, 1, 0};

private:
    const BodyEntry* self_;
};

// Adapts WheelRay to the interface Bullet's vehicle asks for ground. A null result means the wheel
// hangs in the air. The world is held by reference and must outlive this object.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const BodyEntry* self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        WheelRay ray(self_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, ray.m_closestHitFraction);
        // Normalising a zero-length normal would yield NaN, so straight up stands in for it.
        result.m_hitNormalInWorld = ray.normal.length2() > 0 ? ray.normal.normalized() : btVector3(0, 1, 0);
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const BodyEntry* self_;
};

constexpr int kWheels = 4;

// Gives the order 0 and 1 front, 2 and 3 rear, with even wheels on the -X side. Steering and the
// handbrake rely on this order.
Vec3 wheelPosition(const CarSettings& s, int i) {
    const float x = (i % 2 == 0) ? -s.halfTrack : s.halfTrack;
    const float z = i < 2 ? s.frontAxle : s.rearAxle;
    return {x, s.wheelHeight, z};
}

/// Copies the car's fields onto Bullet's wheels (so they can be tuned while driving).
void applyTuning(const CarSettings& s, btRaycastVehicle& v, const BodyEntry& b) {
    // The floor of 1 keeps the suspension force limit above zero for a tiny or zero mass.
    const float mass = std::max(b.body->mass, 1.0f);
    for (int i = 0; i < v.getNumWheels(); ++i) {
        btWheelInfo& w = v.getWheelInfo(i);
        // Bullet measures from the centre of mass, while the settings measure from the object's
        // origin.
        w.m_chassisConnectionPointCS = toBt(wheelPosition(s, i) - b.comOffset);
        w.m_suspensionRestLength1 = std::max(s.suspensionRestLength, 0.01f);
        // Bullet wants centimetres here: 0.3 m becomes 30.
        w.m_maxSuspensionTravelCm = std::max(s.suspensionTravel, 0.0f) * 100;
        w.m_wheelsRadius = std::max(s.wheelRadius, 0.05f);
        w.m_suspensionStiffness = s.suspensionStiffness;
        w.m_wheelsDampingCompression = s.suspensionCompression;
        w.m_wheelsDampingRelaxation = s.suspensionDamping;
        w.m_frictionSlip = s.friction;
        w.m_rollInfluence = s.rollInfluence;
        // Per wheel, so a 1000 kg car gets up to 19620 N on each.
        w.m_maxSuspensionForce = mass * 9.81f * 2;  // a hard landing, not a launch
    }
}

/// 1 well below the limit, easing to 0 at it.
float limiter(float speed, float limit) { return std::clamp((limit - speed) / (0.03f * limit + 0.5f), 0.0f, 1.0f); }

}  // namespace

// Joins a car to the rigid body on its own object and builds the Bullet vehicle. If that body has
// not joined the world yet, or already has a vehicle, it returns before changing anything, and the
// car's per-step and per-frame methods do nothing while the vehicle is missing.
void BulletWorld::bindVehicle(VehicleEntry& v) {
    BodyEntry* b = nullptr;
    for (const auto& comp : v.car->gameObject().components())
        if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->backendData)
            b = static_cast<BodyEntry*>(rb->backendData);
    if (!b || !b->rb || b->vehicle) return;
    v.body = b;
    b->vehicle = &v;
    // Made before the vehicle, which keeps a raw pointer to it.
    v.raycaster = std::make_unique<WheelRaycaster>(*world_, b);
    btRaycastVehicle::btVehicleTuning tuning;
    v.vehicle = std::make_unique<btRaycastVehicle>(tuning, b->rb.get(), v.raycaster.get());
    // Right is X, up is Y and forward is Z, which is why forwardSpeed reads basis column 2.
    v.vehicle->setCoordinateSystem(0, 1, 2);
    const CarSettings& s = *v.car;
    for (int i = 0; i < kWheels; ++i)
        v.vehicle->addWheel(toBt(wheelPosition(s, i) - b->comOffset), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            s.suspensionRestLength, s.wheelRadius, tuning, i < 2);
    // addWheel sets only the geometry, and the default tuning gives the rest; this puts the car's
    // own values in before the first step.
    applyTuning(s, *v.vehicle, *b);
    applyBodyProps(*b, false);  // vehicles never fall asleep
    setVehicleRunning(v, !b->kinematic);
}

}  // namespace bullet

using bullet::BodyEntry;
using bullet::VehicleEntry;

namespace {
VehicleEntry* vehicleOf(const CarController& c) { return static_cast<VehicleEntry*>(c.backendData); }
}  // namespace

void CarController::enabled() {
    if (auto* w = bullet::bulletWorldOf(scene())) w->addVehicle(*this);
}

void CarController::disabled() {
    if (auto* w = bullet::bulletWorldOf(scene())) w->removeVehicle(*this);
}

float CarController::forwardSpeed() const {
    const VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->body || !v->body->rb) return 0;
    const btRigidBody& rb = *v->body->rb;
    // The velocity along the car's own Z axis: negative in reverse, and free of sideways sliding.
    return rb.getLinearVelocity().dot(rb.getWorldTransform().getBasis().getColumn(2));
}

float CarController::speedKmh() const {
    const VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->body || !v->body->rb) return 0;
    // Over the ground: bouncing on the springs is not speed.
    const btRigidBody& rb = *v->body->rb;
    const btVector3 up = rb.getWorldTransform().getBasis().getColumn(1);
    const btVector3 vel = rb.getLinearVelocity();
    // Removes the part along the car's up axis. Sliding still counts and the result is never
    // negative; 20 m/s reads as 72.
    return (vel - up * vel.dot(up)).length() * 3.6f;
}

float CarController::steerLimitAt(float speed) const {
    // Fades linearly up to 30 m/s and stays constant beyond. With maxSteerAngle 30 and
    // highSpeedSteer 0.4, 15 m/s gives t = 0.5 and 30 * (1 - 0.3) = 21 degrees.
    const float t = std::clamp(std::fabs(speed) / 30.0f, 0.0f, 1.0f);
    return maxSteerAngle * (1 + (highSpeedSteer - 1) * t);
}

float CarController::steerLimit() const { return steerLimitAt(forwardSpeed()); }

bool CarController::isHeld() const {
    const VehicleEntry* v = vehicleOf(*this);
    // Once bound, the backend's flag decides; before that, the component's own.
    if (v && v->body) return v->body->kinematic;
    auto rb = gameObject().getComponent<RigidBody>();
    return rb && rb->isKinematic();
}

int CarController::wheelsOnGround() const {
    const VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->vehicle) return 0;
    int n = 0;
    for (int i = 0; i < v->vehicle->getNumWheels(); ++i) n += v->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

// Turns the latest control values into steering, engine force and brake for one step of dt
// seconds, then lets Bullet move the car. Tuning is copied before the early return, so a held car
// still picks up changed settings.
void CarController::beforePhysicsStep(float dt) {
    VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->vehicle || !v->body) return;
    btRaycastVehicle& car = *v->vehicle;
    const BodyEntry& b = *v->body;
    bullet::applyTuning(*this, car, b);
    if (b.kinematic || !v->running) return;

    const float mass = std::max(b.body->mass, 1.0f);
    const float fwd = forwardSpeed();
    const float steer = std::clamp(control.steer, -1.0f, 1.0f) * glm::radians(steerLimitAt(fwd));
    // Only the front wheels, 0 and 1, steer.
    car.setSteeringValue(steer, 0);
    car.setSteeringValue(steer, 1);

    // Pedals: the brake stops forward motion, then reverses; the throttle stops a reversing car.
    constexpr float kStill = 0.5f;  // m/s
    const float throttle = std::clamp(control.throttle, 0.0f, 1.0f);
    const float brakePedal = std::clamp(control.brake, 0.0f, 1.0f);
    // These are totals in newtons for the whole car. The limiter eases the drive out near top
    // speed: at 108 km/h the limit is 30 m/s and the fade spans 0.03 * 30 + 0.5 = 1.4 m/s, so 29.3
    // m/s leaves half the force.
    float drive = 0, brake = 0, rearBrake = 0;
    // The order of the cases matters. With both pedals down the brake wins above 0.5 m/s, but
    // below that the throttle does. The brake alone slows the car at 10 m/s and starts reversing
    // it at 0.3 m/s.
    if (brakePedal > 0 && fwd > kStill)
        brake = brakePedal * brakeForce;
    else if (throttle > 0 && fwd < -kStill)
        brake = throttle * brakeForce;
    else if (throttle > 0)
        drive = throttle * engineForce * bullet::limiter(fwd, maxSpeed / 3.6f);
    else if (brakePedal > 0)
        drive = -brakePedal * reverseForce * bullet::limiter(-fwd, maxReverseSpeed / 3.6f);
    if (throttle == 0 && brakePedal == 0) brake += mass * coastDeceleration;
    // Above the limit the limiter has already cut the drive to 0, so this brake is not suppressed
    // by the drive test in the loop.
    if (fwd > maxSpeed / 3.6f + 0.2f) brake += mass * overspeedDeceleration;
    if (control.handbrake) {
        // Any drive left here would switch off the wheel brakes below.
        drive = 0;
        rearBrake = brakeForce;
    }
    // Bullet's brake is an impulse per step and yields to engine force on the same wheel.
    for (int i = 0; i < bullet::kWheels; ++i) {
        const bool rear = i >= 2;
        // Each wheel takes a quarter of the brake and each rear wheel half of the handbrake; times
        // dt this is an impulse. A brake of 8000 N at dt 0.02 gives 2000 * 0.02 = 40 per wheel.
        const float wheelBrake = (brake / bullet::kWheels + (rear ? rearBrake / 2 : 0)) * dt;
        car.applyEngineForce(drive / bullet::kWheels, i);
        car.setBrake(drive == 0 ? wheelBrake : 0, i);
    }
    // Comes last because it uses the steering, force and brake values just set.
    car.updateVehicle(dt);
}

void CarController::tick() {
    VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->vehicle) return;
    // The visuals list may be shorter or longer than the wheel count.
    const int n = std::min(static_cast<int>(wheelVisuals.size()), v->vehicle->getNumWheels());
    for (int i = 0; i < n; ++i) {
        GameObject* w = wheelVisuals[static_cast<size_t>(i)].get();
        if (!w) continue;
        // Recomputes the wheel's pose from the body's current transform, without interpolation,
        // before it is read.
        v->vehicle->updateWheelTransform(i, false);
        const btTransform& t = v->vehicle->getWheelTransformWS(i);
        w->setPositionAndRotation(bullet::toGlm(t.getOrigin()), bullet::toGlm(t.getRotation()));
    }
}

// --- player input ------------------------------------------------------------------------------

void PlayerCarInput::tick() {
    CarController* car = gameObject().getComponent<CarController>().get();
    if (!car) {
        // Logged once per component, not every frame.
        if (!warned_) log().error("physics", "PlayerCarInput on \"{}\": no CarController", gameObject().path());
        warned_ = true;
        return;
    }
    if (Autopilot* pilot = gameObject().getComponent<Autopilot>().get(); pilot && pilot->isDriving()) {
        steer_ = car->control.steer;  // take over smoothly once it lets go
        return;
    }
    const Input& in = engine().input();
    const float dt = engine().time().deltaTime;
    // Stick and keys add up, so left and right together cancel; the clamp below bounds the sum.
    float target = in.gamepadSteer();
    if (in.key(Key::Left) || in.key(Key::A) || touchControls.left) target -= 1;
    if (in.key(Key::Right) || in.key(Key::D) || touchControls.right) target += 1;
    target = std::clamp(target, -1.0f, 1.0f);
    // Towards the target at steerSpeed; back towards the centre at steerReturnSpeed.
    const bool returning = std::fabs(target) < std::fabs(steer_) || target * steer_ < 0;
    const float rate = (returning ? steerReturnSpeed : steerSpeed) * dt;
    // Limits the change to one frame's rate and stops exactly on the target, without overshoot.
    steer_ += std::clamp(target - steer_, -rate, rate);

    CarControl c;
    c.steer = steer_;
    // A key or touch button means full pedal, and otherwise the analogue value counts.
    c.throttle = std::max((in.key(Key::Up) || in.key(Key::W) || touchControls.throttle) ? 1.0f : 0.0f, in.gamepadThrottle());
    c.brake = std::max((in.key(Key::Down) || in.key(Key::S) || touchControls.brake) ? 1.0f : 0.0f, in.gamepadBrake());
    c.handbrake = in.key(Key::Space);
    // Stays in force until overwritten, so physics steps before the next tick reuse it.
    car->control = c;
}

}  // namespace eng
