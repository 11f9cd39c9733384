// The autopilot among traffic: keeping right, waiting for cars, backing out of a standstill.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/car_controller.h"
#include "game/state/contract.h"
#include "game/taxi/level_autopilot.h"
#include "game/traffic/TrafficDriver.h"

namespace game {

namespace {
constexpr const char* kTag = "autopilot";

/// A car's footprint on the ground: centre, heading and half extents.
struct Footprint {
    eng::Vec2 centre{0}, along{0, 1}, across{1, 0};
    float halfLength = 0, halfWidth = 0;

    void face(eng::Vec2 dir) {
        along = dir;
        across = {dir.y, -dir.x};
    }
};

eng::Vec2 flat2(const eng::Vec3& v) { return {v.x, v.z}; }

eng::Vec2 unitOr(eng::Vec2 v, eng::Vec2 fallback) { return glm::dot(v, v) > 1e-8f ? glm::normalize(v) : fallback; }

/// The first solid box of `o` or its children: a car's chassis.
const eng::BoxCollider* chassisOf(const eng::GameObject& o) {
    if (const auto* box = o.getComponent<eng::BoxCollider>().get(); box && !box->isTrigger()) return box;
    for (const eng::GameObject* c : o.children())
        if (const eng::BoxCollider* box = chassisOf(*c)) return box;
    return nullptr;
}

Footprint boxFootprint(const eng::GameObject& o, eng::Vec3 size, float margin) {
    Footprint f;
    f.centre = flat2(o.position());
    f.face(unitOr(flat2(o.forward()), {0, 1}));
    f.halfLength = size.z / 2 + margin;
    f.halfWidth = size.x / 2 + margin;
    return f;
}

/// The size of a car's chassis (a traffic car's when it has none).
eng::Vec3 chassisSize(const eng::GameObject& o) {
    const eng::BoxCollider* box = chassisOf(o);
    return box ? box->size * box->gameObject().lossyScale() : eng::Vec3{1.8f, 1.4f, 4.4f};
}

/// Separating axes of two rectangles on the ground.
bool overlap(const Footprint& a, const Footprint& b) {
    const eng::Vec2 d = b.centre - a.centre;
    for (const eng::Vec2& axis : {a.along, a.across, b.along, b.across}) {
        const float ra = a.halfLength * std::fabs(glm::dot(a.along, axis)) + a.halfWidth * std::fabs(glm::dot(a.across, axis));
        const float rb = b.halfLength * std::fabs(glm::dot(b.along, axis)) + b.halfWidth * std::fabs(glm::dot(b.across, axis));
        if (std::fabs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

/// Whether the segment from `a` to `b` crosses the rectangle `f`.
bool crosses(eng::Vec2 a, eng::Vec2 b, const Footprint& f) {
    // In the rectangle's own frame the test is a slab test on two axes.
    const eng::Vec2 p{glm::dot(a - f.centre, f.across), glm::dot(a - f.centre, f.along)};
    const eng::Vec2 q{glm::dot(b - f.centre, f.across), glm::dot(b - f.centre, f.along)};
    const eng::Vec2 half{f.halfWidth, f.halfLength}, d = q - p;
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-6f) {
            if (std::fabs(p[k]) > half[k]) return false;
            continue;
        }
        float ta = (-half[k] - p[k]) / d[k], tb = (half[k] - p[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

/// Below this a car is standing, metres per second.
constexpr float kStanding = 0.3f;
/// How far along its route the taxi looks for a standing car in its way, metres past its nose.
constexpr float kWayAhead = 4;
}  // namespace

// --- the route ahead -----------------------------------------------------------------------------

void LevelAutopilot::locateOnRoute() {
    const std::vector<eng::Vec3>& route = pilot().route();
    if (route.size() < 2) return;
    // The nearest leg from the last one on; of legs about as near, the first (a route going
    // round a block may pass near itself).
    const eng::Vec2 here = flat2(self().position());
    float bestDistance = 1e9f;
    const size_t from = std::min(routeLeg_, route.size() - 2);
    for (size_t i = from; i + 1 < route.size(); ++i) {
        const eng::Vec2 a = flat2(route[i]), ab = flat2(route[i + 1]) - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-6f ? std::clamp(glm::dot(here - a, ab) / len2, 0.0f, 1.0f) : 0;
        const float d = glm::distance(here, a + ab * t);
        if (d < bestDistance - 1) {
            bestDistance = d;
            routeLeg_ = i;
            routeAt_ = a + ab * t;
        }
    }
}

LevelAutopilot::Pose LevelAutopilot::alongRoute(float ahead) const {
    const std::vector<eng::Vec3>& route = pilot().route();
    Pose pose{flat2(self().position()), unitOr(flat2(self().forward()), {0, 1})};
    if (route.size() < 2 || routeLeg_ + 1 >= route.size()) return pose;
    eng::Vec2 from = routeAt_;
    for (size_t i = routeLeg_ + 1; i < route.size(); ++i) {
        const eng::Vec2 to = flat2(route[i]);
        const float leg = glm::distance(from, to);
        if (leg > 1e-4f) pose.dir = (to - from) / leg;
        if (ahead <= leg) return {from + pose.dir * ahead, pose.dir};
        ahead -= leg;
        from = to;
    }
    return {from, pose.dir};  // the route ends here: the taxi stops on it
}

// --- keeping right ---------------------------------------------------------------------------

std::vector<eng::Vec3> LevelAutopilot::keepRight(std::vector<eng::Vec3> points) const {
    if (traffic_.empty() || points.size() < 2) return points;
    const std::vector<eng::Vec3> middle = points;
    auto rightOf = [](eng::Vec3 d) {
        d.y = 0;
        const float l = glm::length(d);
        return l > 1e-4f ? eng::Vec3(d.z, 0, -d.x) / l : eng::Vec3(0);
    };
    auto onTrafficStreet = [this](const eng::Vec3& p) {
        const eng::Vec2 q = flat2(p);
        for (const auto& [a, b] : trafficLanes_) {
            const eng::Vec2 ab = b - a;
            const float t = glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0;
            if (glm::distance(q, a + ab * t) < kTrafficStreet) return true;
        }
        return false;
    };
    // Every point but the target (which the level placed) moves right of the way through it.
    for (size_t i = 0; i + 1 < middle.size(); ++i) {
        if (!onTrafficStreet(middle[i])) continue;
        const eng::Vec3 before = i == 0 ? self().position() : middle[i - 1];
        const eng::Vec3 in = rightOf(middle[i] - before), out = rightOf(middle[i + 1] - middle[i]);
        // Left turns keep the crossing's middle: from the right lane they would swing wide.
        const eng::Vec3 ahead = middle[i + 1] - middle[i];
        if (glm::dot(in, out) < kStraightCos && glm::dot(ahead, in) < 0) continue;
        // A long car rounds its turns from the middle, or its arc would cut the inside kerb.
        if (glm::dot(in, out) < kStraightCos && turnRadius_ > 0) continue;
        eng::Vec3 side = in + out;
        const float l = glm::length(side);
        if (l < 1e-3f) continue;
        side /= l;
        const float cosHalf = std::max(glm::dot(side, glm::length(out) > 0 ? out : in), 0.5f);
        points[i] = middle[i] + side * (kLaneOffset / cosHalf);
    }
    return points;
}

void LevelAutopilot::findTraffic() {
    traffic_.clear();
    trafficLanes_.clear();
    for (std::string_view tag : {tags::TrafficCar, tags::Truck})
        for (eng::GameObject* o : scene().findAllWithTag(tag)) {
            // The taxi's own brake zone carries a traffic tag too.
            bool own = false;
            for (const eng::GameObject* a = o; a && !own; a = a->parentPtr()) own = a == &self();
            if (own && !brakeZone_ && o != &self()) brakeZone_ = o;
            const eng::RigidBody* body = o->getComponent<eng::RigidBody>().get();
            if (own || !body || !body->isKinematic()) continue;
            TrafficDriver* driver = o->getComponent<TrafficDriver>().get();
            traffic_.push_back({o, driver, chassisSize(*o), o->position(), 0});
            if (driver)
                for (size_t i = 0; i < driver->waypoints.size(); ++i) {
                    const eng::GameObject* a = driver->waypoints[i].get();
                    const eng::GameObject* b = driver->waypoints[(i + 1) % driver->waypoints.size()].get();
                    if (a && b) trafficLanes_.emplace_back(flat2(a->position()), flat2(b->position()));
                }
        }
    taxiSize_ = chassisSize(self());
    if (!traffic_.empty()) eng::log().info(kTag, "{} traffic cars to watch", traffic_.size());
}

// --- waiting ---------------------------------------------------------------------------------

void LevelAutopilot::yieldToTraffic() {
    eng::Autopilot& a = pilot();
    a.speedCap = 1e9f;
    const bool moving = step_ == Step::ToPickup || step_ == Step::ToDrop || step_ == Step::ToFinish;
    const float cap = moving && a.isDriving() ? trafficSpeedCap() : 1e9f;
    if (!(cap < 1e9f)) {
        yieldingSince_ = -1;
        return;
    }
    const double now = time().now;
    if (boxedIn_) {
        // A car stands in the way and waits for the taxi to go: make room.
        const eng::CarController* car = self().getComponent<eng::CarController>().get();
        if (!car || std::fabs(car->forwardSpeed()) < 1) {
            backUp(kBackUp);
            return;
        }
    }
    if (yieldingSince_ < 0) yieldingSince_ = now;
    const double waited = now - yieldingSince_;
    if (waited > kMaxYield) {
        // Waited long enough (a car that waits for the taxi in turn): drive on for a while.
        if (waited > kMaxYield + kGoOn) yieldingSince_ = now;
        return;
    }
    a.speedCap = cap;
    since_ = now;  // waiting for traffic is not being stuck
}

bool LevelAutopilot::seesTaxi(const eng::GameObject& car) const {
    const eng::GameObject* zone = brakeZone_.get();
    const eng::BoxCollider* box = zone ? zone->getComponent<eng::BoxCollider>().get() : nullptr;
    if (!box) return false;
    Footprint z = boxFootprint(*zone, box->size * zone->lossyScale(), 0);
    z.centre += z.along * box->center.z + z.across * box->center.x;
    // The traffic's three look-ahead rays: 8 m from its middle and 0.6 m either side along the
    // world's X axis, whichever way the car faces.
    const eng::Vec2 p = flat2(car.position()), d = unitOr(flat2(car.forward()), {0, 1}) * TrafficDriver::kLookAhead;
    for (const float dx : {TrafficDriver::kRaySide, 0.0f, -TrafficDriver::kRaySide})
        if (crosses(p + eng::Vec2(dx, 0), p + eng::Vec2(dx, 0) + d, z)) return true;
    return false;
}

void LevelAutopilot::watchTraffic() {
    const float dt = deltaTime();
    if (dt <= 0) return;
    const double now = time().now;
    for (TrafficCar& t : traffic_) {
        const eng::GameObject* o = t.car.get();
        if (!o) continue;
        const eng::Vec3 at = o->position();
        const TrafficDriver* driver = t.driver.get();
        t.speed = driver ? driver->speed() : glm::dot(at - t.last, o->forward()) / dt;
        t.last = at;
        if (std::fabs(t.speed) >= kStanding) t.standingSince = -1;
        else if (t.standingSince < 0) t.standingSince = now;
    }
}

bool LevelAutopilot::seenByStandingTraffic() const {
    for (const TrafficCar& t : traffic_)
        if (const eng::GameObject* o = t.car.get(); o && o->activeInHierarchy() && t.standingSince >= 0 && seesTaxi(*o))
            return true;
    return false;
}

float LevelAutopilot::trafficSpeedCap() {
    const double now = time().now;
    const Footprint taxi = boxFootprint(self(), taxiSize_, 0.4f);
    const eng::CarController* car = self().getComponent<eng::CarController>().get();
    const float taxiSpeed = std::max(car ? car->forwardSpeed() : 0.0f, 5.0f);
    // Kept clear ahead of the taxi when it drives on: a second's worth of road, as drivers do.
    const float headway = kHeadwaySeconds * taxiSpeed;
    boxedIn_ = false;
    locateOnRoute();
    float cap = 1e9f;
    for (TrafficCar& t : traffic_) {
        eng::GameObject* o = t.car.get();
        if (!o) continue;
        const eng::Vec3 at = o->position();
        if (!o->activeInHierarchy() || glm::distance(flat2(at), taxi.centre) > 40) continue;
        Footprint other = boxFootprint(*o, t.size, 0.3f);
        if (t.standingSince >= 0) {
            // A standing car matters only where the route runs into it.
            bool inWay = false;
            for (float s = 0; s <= taxi.halfLength + kWayAhead && !inWay; s += 1) {
                const Pose p = alongRoute(s);
                Footprint f = taxi;
                f.centre = p.at;
                f.face(p.dir);
                inWay = overlap(f, other);
            }
            if (!inWay) continue;
            cap = 0;
            // It waits for the taxi (or has stood too long for anything else): make room.
            if (seesTaxi(*o) || now - t.standingSince > kStandingWait) boxedIn_ = true;
            continue;
        }
        const eng::Vec2 start = other.centre;
        bool ifGo = false, ifStop = false;
        for (float s = 0; s <= kTrafficHorizon + 1e-3f; s += 0.25f) {
            other.centre = start + other.along * (t.speed * s);
            const Pose p = alongRoute(taxiSpeed * s + headway / 2);
            Footprint ahead = taxi;
            ahead.halfLength += headway / 2;
            ahead.centre = p.at;
            ahead.face(p.dir);
            ifGo = ifGo || overlap(ahead, other);
            ifStop = ifStop || overlap(taxi, other);
        }
        // Waiting only helps when the car would pass a taxi that stands still. A car going the
        // same way is followed at its own pace; one crossing or coming is waited for.
        if (!ifGo || ifStop) continue;
        const bool sameWay = glm::dot(other.along, taxi.along) > 0.7f;
        cap = std::min(cap, sameWay ? std::max(t.speed, 0.0f) * 3.6f * 0.9f : 0.0f);
    }
    return cap;
}

// --- backing up ------------------------------------------------------------------------------

void LevelAutopilot::backUp(float metres) {
    eng::CarController* car = self().getComponent<eng::CarController>().get();
    if (!car) {
        replan();
        return;
    }
    ++backUps_;
    eng::log().info(kTag, "backing up {:.0f} m", metres);
    pilot().cancel();
    car->setPilot(this);
    reverse_ = {true, self().position(), metres, time().now};
    yieldingSince_ = -1;
}

bool LevelAutopilot::backingUp() {
    if (!reverse_.on) return false;
    eng::CarController* car = self().getComponent<eng::CarController>().get();
    const float gone = glm::distance(flat2(self().position()), flat2(reverse_.from));
    // Far enough once no standing car sees the taxi any more (but clear of the bumper first).
    const bool done = !car || gone >= reverse_.metres || time().now - reverse_.since > kBackUpTime ||
                      (gone > 2 && !seenByStandingTraffic());
    if (!done) {
        car->drive(*this, eng::CarControl{0, 0, 1, false});
        return true;
    }
    reverse_.on = false;
    if (car) car->setPilot(nullptr);
    replan();  // hands the car back to the Autopilot
    return false;
}

}  // namespace game
