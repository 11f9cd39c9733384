#include "game/taxi/level_autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/car_controller.h"
#include "game/state/contract.h"
#include "game/traffic/TrafficDriver.h"
#include "game/level/FreeModeGameManager.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/Passenger.h"

namespace game {

namespace {
constexpr const char* kTag = "autopilot";
constexpr int kMaxReplans = 5;

eng::GameObject* childTagged(const eng::GameObject& group, std::string_view tag, bool activeOnly) {
    for (eng::GameObject* c : group.children())
        if (c->compareTag(tag) && (!activeOnly || c->activeInHierarchy())) return c;
    return nullptr;
}

bool reached(const eng::GameObject& group) {
    const Passenger* p = group.getComponent<Passenger>().get();
    return !p || p->isReached;
}

/// A car's footprint on the ground: centre, heading and half extents.
struct Footprint {
    eng::Vec2 centre{0}, along{0, 1}, across{1, 0};
    float halfLength = 0, halfWidth = 0;
};

eng::Vec2 flat2(const eng::Vec3& v) { return {v.x, v.z}; }

/// The first solid box of `o` or its children: a car's chassis.
const eng::BoxCollider* chassisOf(const eng::GameObject& o) {
    if (const auto* box = o.getComponent<eng::BoxCollider>().get(); box && !box->isTrigger()) return box;
    for (const eng::GameObject* c : o.children())
        if (const eng::BoxCollider* box = chassisOf(*c)) return box;
    return nullptr;
}

Footprint footprintOf(const eng::GameObject& o, float margin) {
    Footprint f;
    f.centre = flat2(o.position());
    const eng::Vec2 fwd = flat2(o.forward());
    f.along = glm::dot(fwd, fwd) > 1e-8f ? glm::normalize(fwd) : eng::Vec2(0, 1);
    f.across = {f.along.y, -f.along.x};
    eng::Vec3 size{1.8f, 1.4f, 4.4f};
    if (const eng::BoxCollider* box = chassisOf(o)) size = box->size * box->gameObject().lossyScale();
    f.halfLength = size.z / 2 + margin;
    f.halfWidth = size.x / 2 + margin;
    return f;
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

bool delivered(const eng::GameObject& group) {
    const Passenger* p = group.getComponent<Passenger>().get();
    return p && p->isReached;
}

// How the run went, kept outside the level scene: a crash ends in another scene.
struct RunRecord {
    const eng::Engine* engine = nullptr;
    AutopilotReport report;
};
RunRecord run;

/// Routes keep off a road tile with a hazard this far (metres) inside its asphalt; one on the
/// pavement beside, at the kerb, is no danger to a car in its lane.
constexpr float kHazardMargin = -0.5f;
}  // namespace

// --- the runner's hooks ------------------------------------------------------------------------

bool attachLevelAutopilot(eng::Engine& engine) {
    eng::Scene* scene = engine.scene();
    DriveScript* drive = scene ? scene->findObjectOfType<DriveScript>().get() : nullptr;
    if (!drive) {
        eng::log().error(kTag, "no taxi to drive: the scene has no active DriveScript");
        return false;
    }
    eng::GameObject& taxi = drive->gameObject();
    if (!taxi.getComponent<eng::Autopilot>()) taxi.addComponent<eng::Autopilot>();
    if (!taxi.getComponent<LevelAutopilot>()) taxi.addComponent<LevelAutopilot>();
    run = RunRecord{&engine, {}};
    eng::log().info(kTag, "driving \"{}\" in scene \"{}\"", taxi.path(), scene->name());
    return true;
}

AutopilotReport levelAutopilotStatus(eng::Engine& engine) {
    if (run.engine != &engine) return {};
    AutopilotReport report = run.report;
    if (report.failed && !report.endingShown) {
        // The ending is on screen once the level is left, or its failure panel shows.
        const FreeModeGameManager* manager = FreeModeGameManager::instance.get();
        const bool panel = manager && manager->gameoverpanel && manager->gameoverpanel->activeInHierarchy();
        report.endingShown = !manager || panel;
    }
    return report;
}

// --- the driver --------------------------------------------------------------------------------

void LevelAutopilot::created() { current = this; }

void LevelAutopilot::firstFrame() {
    router_ = RoadRouter::fromScene(scene());
    findTraffic();
    eng::log().info(kTag, "{} road tiles, {} passenger groups", router_->tileCount(), groups().size());
    avoidHazards();
    closeObjective();
}

std::vector<eng::GameObject*> LevelAutopilot::groups() const {
    std::vector<eng::GameObject*> out;
    if (HudCameraScript* hud = HudCameraScript::instance.get())
        for (const auto& g : hud->passengersArray)
            if (g) out.push_back(g.get());
    if (!out.empty()) return out;
    for (eng::GameObject* o : scene().allObjects())
        if (o->getComponent<Passenger>()) out.push_back(o);
    return out;
}

void LevelAutopilot::tick() {
    if (!watchLevel()) return;
    yieldToTraffic();
    switch (step_) {
        case Step::Choose:
            choose();
            break;
        case Step::ToPickup:
        case Step::ToDrop:
            if (held()) {
                step_ = step_ == Step::ToPickup ? Step::Boarding : Step::Dropping;
                since_ = time().now;
            } else {
                watchProgress();
            }
            break;
        case Step::Boarding:
            if (!held()) {
                // The group actually picked up: the taxi may have rolled onto another stop.
                if (const DriveScript* drive = self().getComponent<DriveScript>().get(); drive && drive->tempPassenger)
                    group_ = drive->tempPassenger;
                eng::GameObject* end = group_ ? childTagged(*group_, tags::PassengerEnd, true) : nullptr;
                if (end) driveTo(*end, Step::ToDrop);
                else step_ = Step::Choose;  // a group without a destination: nothing to deliver
            }
            break;
        case Step::Dropping:
            if (!held()) step_ = Step::Choose;
            break;
        case Step::ToFinish:
            if (time().now - since_ > kFinishWait && held()) {
                eng::log().warn(kTag, "in the finish, but the level never reported complete; parking");
                park();
            } else if (!held()) {
                watchProgress();
            }
            break;
        case Step::Parked:
            if (time().now - since_ >= kParkedWait - 1e-6) {
                step_ = Step::Done;
                run.report.finished = true;
                eng::log().info(kTag, "finished: {} of {} groups served", served(), groups().size());
            }
            break;
        case Step::Done:
        case Step::Failed:
            break;
    }
}

size_t LevelAutopilot::served() const {
    const std::vector<eng::GameObject*> all = groups();
    const auto isDelivered = [](const eng::GameObject* g) { return delivered(*g); };
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), isDelivered));
}

void LevelAutopilot::choose() {
    eng::GameObject* best = nullptr;
    float bestLength = std::numeric_limits<float>::max();
    int unserved = 0;
    for (eng::GameObject* g : groups()) {
        if (reached(*g)) continue;
        ++unserved;
        if (std::any_of(abandoned_.begin(), abandoned_.end(), [g](const auto& a) { return a.get() == g; })) continue;
        eng::GameObject* start = childTagged(*g, tags::PassengerStart, true);
        if (!start) continue;
        const RoadRoute r = router_->plan(self().position(), self().forward(), start->position());
        if (r.found && r.length < bestLength) {
            bestLength = r.length;
            best = g;
        }
    }
    if (!best) {
        if (unserved > 0) eng::log().warn(kTag, "{} groups cannot be reached", unserved);
        driveToFinish();
        return;
    }
    group_ = best;
    driveTo(*childTagged(*best, tags::PassengerStart, true), Step::ToPickup);
}

void LevelAutopilot::driveTo(eng::GameObject& marker, Step next) {
    marker_ = &marker;
    const RoadRoute r = router_->plan(self().position(), self().forward(), marker.position());
    pilot().setRoute(r.found ? keepRight(r.points) : std::vector<eng::Vec3>{marker.position()});
    eng::log().info(kTag, "to \"{}\" ({:.0f} m)", marker.path(), r.length);
    step_ = next;
    since_ = time().now;
    bestRemaining_ = std::numeric_limits<float>::max();
    replans_ = 0;
}

void LevelAutopilot::watchProgress() {
    eng::GameObject* marker = marker_.get();
    if (!marker || !marker->activeInHierarchy()) {
        // The marker went without holding the taxi (a broken group): choose again.
        step_ = Step::Choose;
        return;
    }
    const float remaining = pilot().remainingDistance();
    if (remaining < bestRemaining_ - 1) {
        bestRemaining_ = remaining;
        since_ = time().now;
        return;
    }
    const bool stalled = time().now - since_ > kStallSeconds;
    if (!stalled && !pilot().arrived()) return;
    if (++replans_ > kMaxReplans) {
        if (step_ == Step::ToFinish) {
            eng::log().warn(kTag, "cannot get into the finish \"{}\"; parking", marker->path());
            park();
            return;
        }
        eng::log().warn(kTag, "cannot get onto \"{}\"; giving the group up", marker->path());
        abandoned_.push_back(group_);
        step_ = Step::Choose;
        return;
    }
    const eng::Vec3 at = self().position();
    eng::log().info(kTag, "{} at ({:.1f}, {:.1f}, {:.1f}), {:.1f} m to go: planning again",
                    stalled ? "stalled" : "stopped short", at.x, at.y, at.z, remaining);
    const RoadRoute r = router_->plan(at, self().forward(), marker->position());
    pilot().setRoute(r.found ? keepRight(r.points) : std::vector<eng::Vec3>{marker->position()});
    since_ = time().now;
    bestRemaining_ = std::numeric_limits<float>::max();
}

bool LevelAutopilot::held() const {
    const eng::RigidBody* b = self().getComponent<eng::RigidBody>().get();
    return b && b->isKinematic();
}

void LevelAutopilot::park() {
    // Stop where the car stands: a route that ends right here.
    pilot().setRoute({self().position()});
    step_ = Step::Parked;
    since_ = time().now;
}

eng::Autopilot& LevelAutopilot::pilot() const {
    eng::Autopilot* a = self().getComponent<eng::Autopilot>().get();
    if (!a) eng::throwMissing("Autopilot");
    return *a;
}

// --- the level around the job --------------------------------------------------------------------

void LevelAutopilot::closeObjective() {
    // As a player taps OK on the objective dialog.
    FreeModeGameManager* manager = FreeModeGameManager::instance.get();
    if (!manager || !manager->objectivedialoge || !manager->objectivedialoge->activeInHierarchy()) return;
    scene().callOperation(*manager, "objectiveok");
}

void LevelAutopilot::avoidHazards() {
    std::vector<eng::Vec2> hazards;
    for (const eng::GameObject* o : scene().allObjects()) {
        if (!o->activeInHierarchy()) continue;
        if (o->name() == names::Pedestrian || o->compareTag(tags::Water) || o->compareTag(tags::Prop))
            hazards.push_back({o->position().x, o->position().z});
    }
    const size_t closed = router_->avoid(hazards, kHazardMargin);
    if (!hazards.empty()) eng::log().info(kTag, "{} hazards; {} road tiles kept off", hazards.size(), closed);
}

void LevelAutopilot::driveToFinish() {
    eng::GameObject* finish = findWithTag(tags::CompletePoint).get();
    if (!finish || !FreeModeGameManager::instance) {
        park();  // a taxi job without a level around it
        return;
    }
    eng::log().info(kTag, "{} of {} groups served; to the finish", served(), groups().size());
    driveTo(*finish, Step::ToFinish);
}

bool LevelAutopilot::watchLevel() {
    if (step_ == Step::Done || step_ == Step::Failed) return false;
    const FreeModeGameManager* manager = FreeModeGameManager::instance.get();
    if (!manager) return true;
    if (!manager->failReason.empty()) {
        step_ = Step::Failed;
        run.report.failed = true;
        run.report.reason = manager->failReason;
        eng::log().error(kTag, "the level failed: {}", manager->failReason);
        pilot().cancel();
        return false;
    }
    if (manager->completed()) {
        step_ = Step::Done;
        run.report.finished = true;
        eng::log().info(kTag, "finished: {} of {} groups served, level complete", served(), groups().size());
        return false;
    }
    return true;
}

// --- traffic ---------------------------------------------------------------------------------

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
            const eng::RigidBody* body = o->getComponent<eng::RigidBody>().get();
            if (own || !body || !body->isKinematic()) continue;
            traffic_.push_back({o, o->position(), 0});
            if (const auto* driver = o->getComponent<TrafficDriver>().get())
                for (size_t i = 0; i < driver->waypoints.size(); ++i) {
                    const eng::GameObject* a = driver->waypoints[i].get();
                    const eng::GameObject* b = driver->waypoints[(i + 1) % driver->waypoints.size()].get();
                    if (a && b) trafficLanes_.emplace_back(flat2(a->position()), flat2(b->position()));
                }
        }
    if (!traffic_.empty()) eng::log().info(kTag, "{} traffic cars to watch", traffic_.size());
}

void LevelAutopilot::yieldToTraffic() {
    eng::Autopilot& a = pilot();
    a.speedCap = 1e9f;
    const bool moving = step_ == Step::ToPickup || step_ == Step::ToDrop || step_ == Step::ToFinish;
    const float cap = trafficSpeedCap();
    if (!(cap < 1e9f) || !moving || !a.isDriving()) {
        yieldingSince_ = -1;
        return;
    }
    const double now = time().now;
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

float LevelAutopilot::trafficSpeedCap() {
    const float dt = deltaTime();
    const Footprint taxi = footprintOf(self(), 0.4f);
    const eng::CarController* car = self().getComponent<eng::CarController>().get();
    const float taxiSpeed = std::max(car ? car->forwardSpeed() : 0.0f, 5.0f);
    // Kept clear ahead of the taxi when it drives on: a second's worth of road, as drivers do.
    const float headway = kHeadwaySeconds * taxiSpeed;
    float cap = 1e9f;
    for (TrafficCar& t : traffic_) {
        eng::GameObject* o = t.car.get();
        if (!o) continue;
        const eng::Vec3 now = o->position();
        if (dt > 0) t.speed = glm::dot(now - t.last, o->forward()) / dt;
        t.last = now;
        if (!o->activeInHierarchy() || glm::distance(flat2(now), taxi.centre) > 40) continue;
        Footprint other = footprintOf(*o, 0.3f);
        const eng::Vec2 start = other.centre;
        bool ifGo = false, ifStop = false;
        for (float s = 0; s <= kTrafficHorizon + 1e-3f; s += 0.25f) {
            other.centre = start + other.along * (t.speed * s);
            Footprint ahead = taxi;
            ahead.halfLength += headway / 2;
            ahead.centre = taxi.centre + taxi.along * (taxiSpeed * s + headway / 2);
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

}  // namespace game
