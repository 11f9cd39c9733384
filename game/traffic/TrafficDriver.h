#pragma once
// The driving model both traffic scripts share. The car is moved and turned through its own
// transform every frame (no forces): it steers smoothly towards its current waypoint while it
// accelerates, and looks ahead with three parallel rays; a hit on a brake-tagged object puts it
// into braking, where the speed decays per frame until it stops dead.
//
// Speed gain and decay are per rendered frame, on purpose: only the distance moved and the turn
// step follow the frame's time step, so at time scale 0 a car changes speed but stays put.
//
// The two scripts differ only in their brake tags and in what a trigger entry does (see
// WayPointsCSharp and TrafficScript). Nothing is allocated per frame.
#include <vector>

#include "engine/runtime/script.h"

namespace game {

class TrafficDriver : public eng::Script {
public:
    /// Length of each look-ahead ray, metres.
    static constexpr float kLookAhead = 8;
    /// Ray origins from the car's position, along the world axes (they do not turn with the car).
    static constexpr float kRaySide = 0.6f, kRayHeight = 0.5f;

    /// Each accelerating frame adds accel x accel to the speed.
    float accel = 0.8f;
    /// The speed is multiplied by this on each braking frame.
    float inertia = 0.9f;
    /// Top speed, metres per second of scaled game time.
    float speedLimit = 10;
    /// Braking ends at or below this speed, and the car stands.
    float minSpeed = 1;
    /// Fraction of the remaining turn made per second (times the frame's time step, at most 1).
    float rotationDamping = 6;
    /// False: the car never turns.
    bool smoothRotation = true;
    /// Parent whose children loadTargets copies into waypoints.
    eng::Ref<eng::GameObject> targetPoints;
    /// The route in driving order; its length is the editor's.
    std::vector<eng::Ref<eng::GameObject>> waypoints;

    void firstFrame() override;
    void tick() override;

    /// Fills waypoints from the children of targetPoints, in child order, keeping the length.
    void loadTargets();

    // Run-time state, read by tests and the state dump.
    float speed() const { return currentSpeed; }
    int state() const { return functionState; }
    int waypointIndex() const { return WPindexPointer; }
    eng::GameObject* currentWaypoint() const { return waypoint.get(); }

    template <class T>
    static void describeDriver(eng::TypeBuilder<T>& t);

protected:
    /// Enters braking when the hit object carries one of this script's brake tags.
    virtual void applyBrak(const eng::RaycastHit& rayHit) = 0;

    void rayCastFunction();
    void Accell();
    void Slow();
    void Stop();
    void moveForward(float distance);

    float currentSpeed = 0;
    int functionState = 0;  // 0 driving, 1 braking
    eng::Ref<eng::GameObject> waypoint;
    int WPindexPointer = 0;
    eng::RaycastHit hit;
    eng::RaycastHit rays_[3];
};

template <class T>
void TrafficDriver::describeDriver(eng::TypeBuilder<T>& t) {
    ENG_FIELDS(t, accel, inertia, speedLimit, minSpeed, rotationDamping, smoothRotation);
}

}  // namespace game
