// The car on Bullet's ray-cast vehicle: four wheels whose rays ignore triggers and the car
// itself, all-wheel drive, brakes that reverse once the car stands, and a top-speed limiter.
#include "engine/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_world.h"

namespace eng {

namespace bullet {

namespace {

// Wheel order is shared by the whole file: 0 front left, 1 front right, 2 rear left, 3 rear right.
// Steering, the handbrake and wheelVisuals rely on it.
constexpr int kWheels = 4;

Vec3 wheelPosition(const CarSettings& s, int i) {
    const float x = (i % 2 == 0) ? -s.halfTrack : s.halfTrack;
    const float z = i < 2 ? s.frontAxle : s.rearAxle;
    return {x, s.wheelHeight, z};
}

/// Copies the car's fields onto Bullet's wheels (so they can be tuned while driving).
void applyTuning(const CarSettings& s, btRaycastVehicle& v, const BodyEntry& b) {
    // The floor keeps the suspension force limit and the braking forces above zero for a body with
    // a tiny or zero mass.
    const float mass = std::max(b.body->mass, 1.0f);
    for (int i = 0; i < v.getNumWheels(); ++i) {
        btWheelInfo& w = v.getWheelInfo(i);
        // Bullet measures from the centre of mass, while the settings are relative to the object,
        // hence the subtraction.
        w.m_chassisConnectionPointCS = toBt(wheelPosition(s, i) - b.comOffset);
        w.m_suspensionRestLength1 = std::max(s.suspensionRestLength, 0.01f);
        // Bullet takes the travel in centimetres.
        w.m_maxSuspensionTravelCm = std::max(s.suspensionTravel, 0.0f) * 100;
        w.m_wheelsRadius = std::max(s.wheelRadius, 0.05f);
        w.m_suspensionStiffness = s.suspensionStiffness;
        w.m_wheelsDampingCompression = s.suspensionCompression;
        w.m_wheelsDampingRelaxation = s.suspensionDamping;
        w.m_frictionSlip = s.friction;
        w.m_rollInfluence = s.rollInfluence;
        // Per wheel, twice the weight of the whole car: 19620 N for 1000 kg.
        w.m_maxSuspensionForce = mass * 9.81f * 2;  // a hard landing, not a launch
    }
}

/// 1 well below the limit, easing to 0 at it.
float limiter(float speed, float limit) { return std::clamp((limit - speed) / (0.03f * limit + 0.5f), 0.0f, 1.0f); }

}  // namespace

}  // namespace bullet

using bullet::BodyEntry;
using bullet::VehicleEntry;

namespace {

// Null while the car has no vehicle in a Bullet world, so callers check it before use.
VehicleEntry* vehicleOf(const CarController& c) { return static_cast<VehicleEntry*>(c.backendData); }

/// The car as the Bullet world sees it.
class CarClient final : public bullet::VehicleClient {
public:
    explicit CarClient(CarController& car) : car_(car) {}
    GameObject& vehicleObject() const override { return car_.gameObject(); }
    void setUpWheels(btRaycastVehicle& v, const BodyEntry& b) override {
        btRaycastVehicle::btVehicleTuning tuning;
        // Indices below 2 are flagged as front wheels. The default tuning passed here lasts only
        // until applyTuning overwrites it below.
        for (int i = 0; i < bullet::kWheels; ++i)
            v.addWheel(bullet::toBt(bullet::wheelPosition(car_, i) - b.comOffset), btVector3(0, -1, 0),
                       btVector3(-1, 0, 0), car_.suspensionRestLength, car_.wheelRadius, tuning, i < 2);
        bullet::applyTuning(car_, v, b);
    }
    void beforePhysicsStep(float dt) override { car_.beforePhysicsStep(dt); }
    // Clears the pointer so later calls see no vehicle instead of a stale one, and enabled() can
    // add a new one.
    void detached() override { car_.backendData = nullptr; }

private:
    CarController& car_;
};

}  // namespace

void CarController::enabled() {
    // A second call must not add a second vehicle for the same car.
    if (backendData) return;
    scene().ensurePhysics();
    if (auto* w = bullet::bulletWorldOf(scene())) backendData = &w->addVehicle(std::make_unique<CarClient>(*this));
}

void CarController::disabled() {
    if (auto* v = vehicleOf(*this))
        if (auto* w = bullet::bulletWorldOf(scene())) w->removeVehicle(*v);
    backendData = nullptr;
}

// --- drivers -----------------------------------------------------------------------------------

void CarController::drive(const Component& driver, const CarControl& wanted) {
    // While a pilot is live, calls from others are ignored, but the wishes they left earlier stay
    // stored and count again once it lets go.
    if (piloted() && pilot_.get() != &driver) return;
    // A broken number from any driver would wreck the car's physics for good: it counts as 0.
    CarControl c = wanted;
    // Clamping later would not help, since std::clamp passes NaN through.
    for (float* v : {&c.steer, &c.throttle, &c.brake})
        if (!std::isfinite(*v)) *v = 0;
    // One wish per driver, replaced on each call. It stays in force until replaced or released, so
    // a driver that stops calling keeps its last pedals pressed.
    for (Wish& w : wishes_)
        if (w.driver.get() == &driver) {
            w.control = c;
            merge();
            return;
        }
    wishes_.push_back({Ref<Component>(const_cast<Component*>(&driver)), c});
    merge();
}

void CarController::release(const Component& driver) {
    std::erase_if(wishes_, [&driver](const Wish& w) { return w.driver.get() == &driver; });
    if (pilot_.get() == &driver) pilot_.reset();
    merge();
}

void CarController::setPilot(const Component* driver) {
    if (driver) {
        pilot_ = Ref<Component>(const_cast<Component*>(driver));
        // Nothing is merged here: control keeps its value until the new pilot's first drive()
        // call.
        return;
    }
    // The pilot's last wish goes with it, or its throttle would carry on among the other drivers'
    // input. This has to happen before pilot_ is reset, which would lose track of whose wish to
    // remove.
    if (Component* p = pilot_.get()) std::erase_if(wishes_, [p](const Wish& w) { return w.driver.get() == p; });
    pilot_.reset();
    merge();
}

bool CarController::piloted() const {
    // A disabled pilot does not count, so it cannot lock out the other drivers.
    const Component* p = pilot_.get();
    return p && p->isLive();
}

void CarController::merge() {
    // Drops the wishes of destroyed drivers, whose references have become empty.
    std::erase_if(wishes_, [](const Wish& w) { return !w.driver; });
    if (wishes_.empty()) {  // the last driver let go: the car coasts
        control = CarControl{};
        return;
    }
    const Component* pilot = piloted() ? pilot_.get() : nullptr;
    bool first = true;
    for (const Wish& w : wishes_) {
        if (pilot && w.driver.get() != pilot) continue;
        // The first wish is taken whole, so the old control does not leak into the blend.
        // Throttles of 0.4 and 0.9 then give 0.9, and steering of -0.5 and 0.3 gives -0.5.
        control = first ? w.control : combine(control, w.control);
        first = false;
    }
}

float CarController::forwardSpeed() const {
    const VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->body || !v->body->rb) return 0;
    const btRigidBody& rb = *v->body->rb;
    // Column 2 is the car's own z axis in world space, so the result is in m/s and negative in
    // reverse.
    return rb.getLinearVelocity().dot(rb.getWorldTransform().getBasis().getColumn(2));
}

float CarController::speedKmh() const {
    const VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->body || !v->body->rb) return 0;
    // Over the ground: bouncing on the springs is not speed.
    const btRigidBody& rb = *v->body->rb;
    const btVector3 up = rb.getWorldTransform().getBasis().getColumn(1);
    const btVector3 vel = rb.getLinearVelocity();
    // Sideways sliding counts here, unlike in forwardSpeed, and the result is never negative.
    return (vel - up * vel.dot(up)).length() * 3.6f;
}

float CarController::steerLimitAt(float speed) const {
    // Full lock at standstill, falling evenly to highSpeedSteer of it at 30 m/s (108 km/h) and
    // beyond. With 35 degrees and a factor of 0.4, 15 m/s allows 24.5 degrees.
    const float t = std::clamp(std::fabs(speed) / 30.0f, 0.0f, 1.0f);
    return maxSteerAngle * (1 + (highSpeedSteer - 1) * t);
}

float CarController::steerLimit() const { return steerLimitAt(forwardSpeed()); }

bool CarController::isHeld() const {
    const VehicleEntry* v = vehicleOf(*this);
    if (v && v->body) return v->body->kinematic;
    // Before the vehicle has a body, the RigidBody component answers instead.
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

void CarController::beforePhysicsStep(float dt) {
    VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->vehicle || !v->body) return;
    btRaycastVehicle& car = *v->vehicle;
    const BodyEntry& b = *v->body;
    // Tuning is applied before the held check, so changes made while the car is held also reach
    // the wheels.
    bullet::applyTuning(*this, car, b);
    if (b.kinematic || !v->running) return;

    const float mass = std::max(b.body->mass, 1.0f);
    const float fwd = forwardSpeed();
    const float steer = std::clamp(control.steer, -1.0f, 1.0f) * glm::radians(steerLimitAt(fwd));
    car.setSteeringValue(steer, 0);
    car.setSteeringValue(steer, 1);

    // Pedals: the brake stops forward motion, then reverses; the throttle stops a reversing car.
    // Both at once: the brake wins, in either direction, and the stopped car stays put.
    constexpr float kStill = 0.5f;  // m/s
    const float throttle = std::clamp(control.throttle, 0.0f, 1.0f);
    const float brakePedal = std::clamp(control.brake, 0.0f, 1.0f);
    float drive = 0, brake = 0, rearBrake = 0;
    // Order matters here. The brake pedal reaches the reversing branch only when the throttle is
    // off and the car is at or below 0.5 m/s forward; at 3 m/s the same pedal brakes.
    if (brakePedal > 0 && throttle > 0)
        brake = brakePedal * brakeForce;
    else if (brakePedal > 0 && fwd > kStill)
        brake = brakePedal * brakeForce;
    else if (throttle > 0 && fwd < -kStill)
        brake = throttle * brakeForce;
    else if (throttle > 0)
        drive = throttle * engineForce * bullet::limiter(fwd, maxSpeed / 3.6f);
    else if (brakePedal > 0)
        drive = -brakePedal * reverseForce * bullet::limiter(-fwd, maxReverseSpeed / 3.6f);
    if (throttle == 0 && brakePedal == 0) brake += mass * coastDeceleration;
    // The limiter has already cut the drive to 0 at top speed, so this brake takes hold even with
    // the throttle down, for instance downhill.
    if (fwd > maxSpeed / 3.6f + 0.2f) brake += mass * overspeedDeceleration;
    if (control.handbrake) {
        // Wheels are braked only when there is no drive, so the throttle must be cut for the
        // handbrake to bite.
        drive = 0;
        rearBrake = brakeForce;
    }
    // Bullet's brake is an impulse per step and yields to engine force on the same wheel.
    for (int i = 0; i < bullet::kWheels; ++i) {
        const bool rear = i >= 2;
        // Force times the step gives the impulse: 6000 N of brake over 1/60 s is 25 Ns per wheel.
        // A handbrake of 6000 N adds 50 Ns to each rear wheel.
        const float wheelBrake = (brake / bullet::kWheels + (rear ? rearBrake / 2 : 0)) * dt;
        car.applyEngineForce(drive / bullet::kWheels, i);
        car.setBrake(drive == 0 ? wheelBrake : 0, i);
    }
    // Comes last, as it casts the wheel rays and applies the steering, engine force and brakes set
    // above.
    car.updateVehicle(dt);
}

void CarController::tick() {
    VehicleEntry* v = vehicleOf(*this);
    if (!v || !v->vehicle) return;
    // Visuals beyond the wheel count are ignored, and wheels without a visual are skipped.
    const int n = std::min(static_cast<int>(wheelVisuals.size()), v->vehicle->getNumWheels());
    for (int i = 0; i < n; ++i) {
        GameObject* w = wheelVisuals[static_cast<size_t>(i)].get();
        if (!w) continue;
        // Refreshes the transform read on the next line. Passing false uses the body's actual pose
        // rather than the interpolated one.
        v->vehicle->updateWheelTransform(i, false);
        const btTransform& t = v->vehicle->getWheelTransformWS(i);
        w->setPositionAndRotation(bullet::toGlm(t.getOrigin()), bullet::toGlm(t.getRotation()));
    }
}

}  // namespace eng
