#pragma once
// The player's car: a ray-cast vehicle on its object's RigidBody (with a BoxCollider chassis).
// Whoever drives it (keyboard and gamepad, on-screen pedals, a steering wheel, the autopilot,
// a script) is a small component that hands the car a CarControl with drive(); the car reads
// the merge of its drivers' latest controls, `control`, at every physics step.
//
//   car object: RigidBody (mass ~1200) + BoxCollider (chassis) + CarController
//               [+ PlayerCarInput] [+ Autopilot]
//
// Object space: origin at road level under the car's centre, +Z forward, +X right.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/vehicle/car_control.h"

namespace eng {

/// The tunable numbers of a car (editor fields of CarController).
struct CarSettings {
    // Wheels: four, at (+-halfTrack, wheelHeight, frontAxle / rearAxle) in object space.
    float wheelRadius = 0.35f;
    float halfTrack = 0.8f;
    float frontAxle = 1.35f;
    float rearAxle = -1.3f;
    float wheelHeight = 0.55f;  // where the suspension is fixed to the body
    // Suspension (spring and dampers per kilogram of car, as Bullet counts them).
    float suspensionRestLength = 0.3f;
    float suspensionTravel = 0.2f;  // metres either way from rest
    float suspensionStiffness = 25;
    float suspensionDamping = 3.0f;      // rebound
    float suspensionCompression = 2.2f;  // bump
    // Grip: tyre friction (1 is ordinary rubber on asphalt) and how much cornering forces
    // tip the body (0 none, 1 physical).
    float friction = 2.2f;
    float rollInfluence = 0.05f;
    // Steering, degrees at the front wheels; at speed it eases to highSpeedSteer of that.
    float maxSteerAngle = 32;
    float highSpeedSteer = 0.35f;
    // Engine and brakes, newtons for the whole car (tuned for about 1200 kg).
    float engineForce = 7000;
    float brakeForce = 13000;
    float reverseForce = 4000;
    float maxSpeed = 160;        // km/h
    float maxReverseSpeed = 25;  // km/h
    float coastDeceleration = 0.8f;      // m/s2 with no pedal
    float overspeedDeceleration = 4;     // m/s2 above maxSpeed (entering a slower zone)
};

class CarController final : public Component, public CarSettings {
public:
    CarController() = default;
    /// Copies share no backend state.
    CarController(const CarController& o) : Component(o), CarSettings(o), control(o.control), wheelVisuals(o.wheelVisuals) {}

    /// What the car drives with at every physics step: the merge of its drivers' latest
    /// controls (tests and tools may also set it directly).
    CarControl control;

    /// `driver`'s control from now on, merged with the other drivers' (the larger steering
    /// magnitude, the harder pedal, either handbrake). While a pilot holds the car only the
    /// pilot's control counts.
    void drive(const Component& driver, const CarControl& c);
    /// `driver` stops driving (hidden, disabled): its last control no longer counts.
    void release(const Component& driver);
    /// The autopilot takes the car (or, with null, lets go: the control is zeroed).
    void setPilot(const Component* driver);
    /// A live pilot holds the car.
    bool piloted() const;
    /// Optional wheel models, front left, front right, rear left, rear right; posed each frame.
    std::vector<Ref<GameObject>> wheelVisuals;

    void setTopSpeed(float kmh) { maxSpeed = kmh; }
    /// Speed over the ground, km/h (never negative).
    float speedKmh() const;
    /// Speed along the car's forward axis, m/s (negative when reversing).
    float forwardSpeed() const;
    /// Steering lock at the current speed, degrees.
    float steerLimit() const;
    float wheelBase() const { return frontAxle - rearAxle; }
    /// Held: its body is kinematic (the car stops dead and waits).
    bool isHeld() const;
    int wheelsOnGround() const;

    void enabled() override;
    void disabled() override;
    void tick() override;

    // Engine side.
    void beforePhysicsStep(float dt);
    void* backendData = nullptr;  // the physics backend's vehicle entry

private:
    struct Wish {
        Ref<Component> driver;
        CarControl control;
    };
    float steerLimitAt(float speed) const;
    void merge();

    std::vector<Wish> wishes_;
    Ref<Component> pilot_;
};

}  // namespace eng
