#pragma once
// Drives a CarController along a route of points and stops on the last one, writing the same
// control struct a player would. It slows for corners and for the stop, cuts corners the way a
// driver does (pure pursuit of a point ahead on the route) and waits while the car is held.
// While it has a route it is the car's pilot: the other drivers stand aside until cancel().
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class CarController;

class Autopilot final : public Component {
public:
    float cruiseSpeed = 50;     // km/h on straights (never above the car's maxSpeed)
    float cornerSpeed = 20;     // km/h through a right-angle corner
    float deceleration = 3.5f;  // m/s2 planned for corners and the stop
    float lookAhead = 4;        // metres ahead at standstill; grows with speed
    float arriveDistance = 1;   // metres from the target, standing still
    /// A cap the owner may set from frame to frame (km/h): 0 waits where the car is, on the
    /// route, as for traffic. Infinite by default.
    float speedCap = 1e9f;

    /// Drives from where the car is through `points` to the last one.
    void setRoute(std::vector<Vec3> points);
    /// Lets go of the car (control zeroed).
    void cancel();
    bool arrived() const { return arrived_; }
    /// Has a route (driving, waiting while held, or standing on the target).
    bool isDriving() const { return isLive() && hasRoute_; }
    /// Along the route to the target, metres.
    float remainingDistance() const { return remaining_; }
    const std::vector<Vec3>& route() const { return route_; }

    void tick() override;
    void disabled() override;

private:
    struct Progress {
        Vec3 at{0};        // nearest route point
        float remaining = 0;
        bool pastEnd = false;
    };
    void advance(const Vec3& pos);
    Progress progress(const Vec3& pos) const;
    Vec3 pointAhead(const Progress& p, float distance) const;
    float speedTarget(const Progress& p, const CarController& car) const;
    void drive(CarController& car, float targetSpeed, float steer, const Progress& p);

    std::vector<Vec3> route_;
    std::vector<float> cornerLimit_;  // m/s at each route point
    size_t segment_ = 0;
    bool hasRoute_ = false;
    bool arrived_ = false;
    bool warned_ = false;
    float remaining_ = 0;
};

}  // namespace eng
