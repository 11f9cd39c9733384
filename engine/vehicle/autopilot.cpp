/*
 * Follows a flattened polyline on the ground plane and turns it into steering and pedal demands
 * for the car. setRoute builds the points and the speed limit at each one, then claims the car.
 * From there tick runs in a fixed order: advance picks the current leg, progress projects the car
 * onto it, pointAhead and speedTarget read that projection, and drive sends the result. The leg
 * index moves forward only, so these helpers need a route of at least two points, which setRoute
 * ensures.
 */
#include "engine/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/vehicle/car_controller.h"

namespace eng {

namespace {

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

// Unclamped position along a-b: below 0 before a, above 1 past b. A leg of no length gives 1, so
// it counts as already passed and cannot hold the car up.
float segmentParam(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    return len2 > 1e-9f ? glm::dot(p - a, ab) / len2 : 1.0f;
}

float distanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const float t = std::clamp(segmentParam(p, a, b), 0.0f, 1.0f);
    return glm::length(p - (a + (b - a) * t));
}

/// How fast to take a turn of `degrees`: cornerSpeed at a right angle, more when gentler.
float cornerLimit(float degrees, float cruise, float corner) {
    // With corner at 20 km/h, a 90 degree turn gives 20, 45 degrees gives about 28, and a full
    // U-turn about 14. Bends under 5 degrees count as straight, which also keeps the division away
    // from zero.
    if (degrees < 5) return cruise;
    return std::min(cruise, corner * std::sqrt(90.0f / degrees));
}

}  // namespace

void Autopilot::setRoute(std::vector<Vec3> points) {
    route_.clear();
    cornerLimit_.clear();
    segment_ = 0;
    arrived_ = false;
    hasRoute_ = false;
    if (points.empty()) return;
    const Vec3 start = flat(gameObject().position());
    if (glm::length(flat(points.front()) - start) > 0.5f) route_.push_back(start);
    // Points within 5 cm of the last kept one are dropped, so the legs normalised for the turn
    // angles below have a length.
    for (const Vec3& p : points)
        if (route_.empty() || glm::length(flat(p) - route_.back()) > 0.05f) route_.push_back(flat(p));
    // A lone point near the car still needs a leg, as the other methods read route_[segment_ + 1].
    if (route_.size() < 2) route_.insert(route_.begin(), start);
    const float cruise = cruiseSpeed / 3.6f, corner = cornerSpeed / 3.6f;
    cornerLimit_.assign(route_.size(), cruise);
    for (size_t i = 1; i + 1 < route_.size(); ++i) {
        const Vec3 in = glm::normalize(route_[i] - route_[i - 1]);
        const Vec3 out = glm::normalize(route_[i + 1] - route_[i]);
        // Rounding can push the dot product just past 1, where acos would return NaN.
        const float turn = glm::degrees(std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f)));
        cornerLimit_[i] = cornerLimit(turn, cruise, corner);
    }
    cornerLimit_.back() = 0;
    hasRoute_ = true;
    if (CarController* car = gameObject().getComponent<CarController>().get()) car->setPilot(this);
    remaining_ = progress(start).remaining;
}

void Autopilot::cancel() {
    const bool had = hasRoute_;
    hasRoute_ = false;
    arrived_ = false;
    route_.clear();
    // Without a route the car may have another pilot, which setPilot(nullptr) would throw out.
    if (!had) return;
    if (CarController* car = gameObject().getComponent<CarController>().get()) car->setPilot(nullptr);
}

// The route and leg are kept, so when ticking resumes, tick claims the car again and drives on.
void Autopilot::disabled() {
    if (!hasRoute_) return;
    if (CarController* car = gameObject().getComponent<CarController>().get()) car->setPilot(nullptr);
}

void Autopilot::advance(const Vec3& pos) {
    // On to the next leg once past this one, or nearer the next (a cut corner).
    while (segment_ + 2 < route_.size()) {
        const Vec3& a = route_[segment_];
        const Vec3& b = route_[segment_ + 1];
        const Vec3& c = route_[segment_ + 2];
        // On a route (0,0), (10,0), (10,10), a car at (9,2) is 2 m from the first leg and 1 m from
        // the second, so it moves on. At (7,1) it stays.
        if (segmentParam(pos, a, b) < 1 && distanceToSegment(pos, b, c) >= distanceToSegment(pos, a, b)) break;
        ++segment_;
    }
}

Autopilot::Progress Autopilot::progress(const Vec3& pos) const {
    Progress p;
    const Vec3& a = route_[segment_];
    const Vec3& b = route_[segment_ + 1];
    const float t = segmentParam(pos, a, b);
    p.at = a + (b - a) * std::clamp(t, 0.0f, 1.0f);
    p.pastEnd = segment_ + 2 == route_.size() && t >= 1;
    // Measured from the projected point, so being off to the side of the route adds nothing.
    p.remaining = glm::length(b - p.at);
    for (size_t i = segment_ + 1; i + 1 < route_.size(); ++i) p.remaining += glm::length(route_[i + 1] - route_[i]);
    return p;
}

Vec3 Autopilot::pointAhead(const Progress& p, float distance) const {
    Vec3 from = p.at;
    for (size_t i = segment_ + 1; i < route_.size(); ++i) {
        const float leg = glm::length(route_[i] - from);
        // With 3 m left on this leg and a distance of 7, the goal lies 4 m into the next one.
        if (distance <= leg && leg > 1e-6f) return from + (route_[i] - from) * (distance / leg);
        distance -= leg;
        from = route_[i];
    }
    // Past the end: aim along the last leg, so steering stays calm on the final approach. A
    // route of one point, or one ending in a leg of no length, has no direction: aim at its end.
    const Vec3 leg = route_.size() >= 2 ? route_.back() - route_[route_.size() - 2] : Vec3(0);
    if (glm::length(leg) <= 1e-6f) return route_.back();
    return route_.back() + glm::normalize(leg) * distance;
}

float Autopilot::speedTarget(const Progress& p, const CarController& car) const {
    float v = std::min(cruiseSpeed, car.maxSpeed) / 3.6f;
    float dist = glm::length(route_[segment_ + 1] - p.at);
    for (size_t i = segment_ + 1; i + 1 < route_.size() && dist < 250; ++i) {
        // The fastest speed from which planned braking still meets the corner's limit: v² = u² +
        // 2ad. For a 20 km/h corner (5.56 m/s) 10 m away at 3.5 m/s2, that is about 10 m/s, or 36
        // km/h.
        v = std::min(v, std::sqrt(cornerLimit_[i] * cornerLimit_[i] + 2 * deceleration * dist));
        dist += glm::length(route_[i + 1] - route_[i]);
    }
    constexpr float kStopShort = 0.3f;  // aims a little before the target; the last metre is brakes
    v = std::min(v, std::sqrt(2 * deceleration * std::max(p.remaining - kStopShort, 0.0f)));
    if (p.remaining < 0.5f || p.pastEnd) v = 0;
    return std::min(v, std::max(speedCap, 0.0f) / 3.6f);
}

void Autopilot::drive(CarController& car, float targetSpeed, float steer, const Progress&) {
    CarControl c;
    c.steer = steer;
    const float v = car.forwardSpeed();
    if (targetSpeed <= 0) {
        // Standing is held with the handbrake: the brake pedal would reverse.
        if (v > 0.5f)
            c.brake = std::clamp(0.3f + 0.2f * v, 0.0f, 1.0f);
        else
            c.handbrake = true;
    } else {
        // Speeds up to 0.5 m/s over the target are left to coasting, so the pedals don't alternate
        // around it. Full throttle comes at 1.7 m/s too slow, full brake at 4 m/s too fast.
        const float error = targetSpeed - v;
        if (error > -0.5f)
            c.throttle = std::clamp(0.15f + 0.5f * error, 0.0f, 1.0f);
        else if (v > 0.5f)
            c.brake = std::clamp(-0.25f * error, 0.0f, 1.0f);
    }
    car.drive(*this, c);
}

void Autopilot::tick() {
    if (!hasRoute_) return;
    CarController* car = gameObject().getComponent<CarController>().get();
    if (!car) {
        if (!warned_) log().error("vehicle", "Autopilot on \"{}\": no CarController", gameObject().path());
        warned_ = true;
        return;
    }
    if (!car->piloted()) car->setPilot(this);  // a car added after the route was set
    if (car->isHeld()) {  // waits, ready to go on when released
        car->drive(*this, CarControl{});
        return;
    }
    const Vec3 pos = flat(gameObject().position());
    advance(pos);
    const Progress p = progress(pos);
    remaining_ = p.remaining;
    const float v = car->forwardSpeed();
    // Arrival latches: a car pushed off the target afterwards keeps its handbrake on and does not
    // drive back.
    if (arrived_ || (glm::length(route_.back() - pos) < arriveDistance && std::fabs(v) < 0.2f)) {
        arrived_ = true;
        car->drive(*this, CarControl{0, 0, 0, true});
        return;
    }
    // Pure pursuit: the arc through a point ahead on the route.
    const Vec3 goal = pointAhead(p, lookAhead + 0.4f * std::max(v, 0.0f));
    const Vec3 rel = goal - pos;
    // The tiny z term keeps normalize from dividing by zero when the car points straight up or
    // down.
    const Vec3 fwd = glm::normalize(flat(gameObject().forward()) + Vec3(0, 0, 1e-6f));
    const Vec3 right{fwd.z, 0, -fwd.x};
    const float ld = std::max(glm::length(rel), 0.1f);
    const float alpha = std::atan2(glm::dot(rel, right), glm::dot(rel, fwd));
    // With a wheelbase of 2.5 m, a goal 8 m away and 30 degrees to the right, the wheels need
    // about 17 degrees.
    const float wheelAngle = std::atan(2 * car->wheelBase() * std::sin(alpha) / ld);
    // Steering is a share of the lock at the current speed, which the car multiplies back in its
    // physics step. The floor of 1 degree avoids dividing by zero.
    const float limit = std::max(car->steerLimit(), 1.0f);
    const float steer = std::clamp(glm::degrees(wheelAngle) / limit, -1.0f, 1.0f);
    drive(*car, speedTarget(p, *car), steer, p);
}

}  // namespace eng
