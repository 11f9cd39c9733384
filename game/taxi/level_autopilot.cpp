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
    fitToTheCar();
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
    watchTraffic();
    if (backingUp()) return;
    yieldToTraffic();
    switch (step_) {
        case Step::Choose:
            // As a player: not before the car is the player's (an intro may hold the level).
            if (const FreeModeGameManager* manager = FreeModeGameManager::instance.get();
                !manager || manager->playerDrives() || time().now - since_ > kControlWait)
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
    follow(r, marker.position());
    eng::log().info(kTag, "to \"{}\" ({:.0f} m)", marker.path(), r.length);
    step_ = next;
    since_ = time().now;
    bestRemaining_ = std::numeric_limits<float>::max();
    replans_ = 0;
    backUps_ = 0;
}

void LevelAutopilot::follow(const RoadRoute& r, const eng::Vec3& target) {
    pilot().setRoute(r.found ? roundCorners(keepRight(r.points)) : std::vector<eng::Vec3>{target});
    routeLeg_ = 0;
}

void LevelAutopilot::replan() {
    if (eng::GameObject* marker = marker_.get())
        follow(router_->plan(self().position(), self().forward(), marker->position()), marker->position());
    since_ = time().now;
    bestRemaining_ = std::numeric_limits<float>::max();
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
    // A fare on board is never given up: every other stop stays hidden until it is delivered.
    if (++replans_ > kMaxReplans && step_ != Step::ToDrop) {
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
    // Stuck against something (a car, a kerb): off it first.
    if (stalled) backUp(kBackUp / 2);
    else replan();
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

void LevelAutopilot::fitToTheCar() {
    // A long car (the limousine turns on nearly twice the cab's circle) drives a corner as its
    // driver would: slower, on an arc it can steer, swinging from the street's middle. On the
    // route's sharp corners its nose ran wide of the lane and its tail over the inside corner,
    // on a quay into the water, and it came out of a turn too late to reach a stop at the kerb.
    const eng::CarController* car = self().getComponent<eng::CarController>().get();
    if (!car) return;
    const float radius = car->wheelBase() / std::tan(glm::radians(std::max(car->maxSteerAngle, 1.0f)));
    if (radius <= kPlainTurn) return;
    turnRadius_ = radius * kArcMargin;
    pilot().cornerSpeed *= kArcCornerSpeed;
}

std::vector<eng::Vec3> LevelAutopilot::roundCorners(const std::vector<eng::Vec3>& route) const {
    if (turnRadius_ <= 0 || route.size() < 3) return route;
    const auto flat = [](eng::Vec3 v) { return eng::Vec3(v.x, 0, v.z); };
    // The route's straight runs: a point that goes on the way the last one went replaces it.
    std::vector<eng::Vec3> c{route.front()};
    for (size_t i = 1; i < route.size(); ++i) {
        const eng::Vec3& p = route[i];
        if (glm::length(flat(p - c.back())) < 0.5f) continue;
        // The stop is driven to from the last corner (the kerb line below), not from its street's edge.
        if (i + 1 < route.size() && glm::length(flat(p - route.back())) < 7) continue;
        if (c.size() >= 2 && i + 1 < route.size()) {
            const eng::Vec3 was = glm::normalize(flat(c.back() - c[c.size() - 2]));
            if (glm::dot(was, glm::normalize(flat(p - c.back()))) > 0.999f) {
                c.back() = p;
                continue;
            }
        }
        c.push_back(p);
    }
    // The last corner before a stop at the kerb: the car comes out of it along the kerb line
    // through the stop (the street's way, not aimed across it), so it stands over the stop.
    if (c.size() >= 3) {
        eng::Vec3& k = c[c.size() - 2];
        const eng::Vec3 stop = c.back(), in = flat(k - c[c.size() - 3]), ahead = flat(stop - k);
        const eng::Vec3 street = std::fabs(ahead.x) > std::fabs(ahead.z) ? eng::Vec3(ahead.x > 0 ? 1 : -1, 0, 0)
                                                                          : eng::Vec3(0, 0, ahead.z > 0 ? 1 : -1);
        const float l = glm::length(in);
        if (l > 1e-3f && std::fabs(glm::dot(in / l, street)) < 0.2f) {
            const eng::Vec3 din = in / l;
            const float across = glm::dot(stop - k, din);  // the stop's offset from the street's middle
            if (std::fabs(across) < 4 && l + across > 1) k += din * across;
        }
    }
    // Each corner an arc of the turning radius (less where the runs beside it are short), in
    // steps of at most 30 degrees.
    std::vector<eng::Vec3> out{c.front()};
    for (size_t i = 1; i + 1 < c.size(); ++i) {
        const eng::Vec3 k = c[i];
        const eng::Vec3 in = flat(k - c[i - 1]), ahead = flat(c[i + 1] - k);
        const eng::Vec3 din = glm::normalize(in), dout = glm::normalize(ahead);
        const float turn = std::acos(std::clamp(glm::dot(din, dout), -1.0f, 1.0f));
        const eng::Vec3 across = dout - din * glm::dot(din, dout);
        if (turn < glm::radians(10.0f) || turn > glm::radians(150.0f) || glm::length(across) < 1e-3f) {
            out.push_back(k);
            continue;
        }
        const float half = std::tan(turn / 2);
        // Runs between two corners are shared; the first (from where the car stands) and the
        // last (into the stop) belong to one corner each.
        const float before = glm::length(in) * (i == 1 ? 1.0f : 0.5f);
        const float after = glm::length(ahead) * (i + 2 == c.size() ? 0.8f : 0.5f);
        const float t = std::min({turnRadius_ * half, before, after});
        const float r = t / half;
        const eng::Vec3 n = glm::normalize(across);
        const eng::Vec3 centre = k - din * t + n * r;
        const int steps = static_cast<int>(std::ceil(turn / glm::radians(30.0f)));
        for (int s = 0; s <= steps; ++s) {
            const float phi = turn * static_cast<float>(s) / static_cast<float>(steps);
            eng::Vec3 p = centre - n * (r * std::cos(phi)) + din * (r * std::sin(phi));
            p.y = k.y;
            out.push_back(p);
        }
    }
    out.push_back(c.back());
    return out;
}

eng::Autopilot& LevelAutopilot::pilot() const {
    // Kept: the tick asks for it many times a frame, and a lookup walks the components.
    if (!pilot_) pilot_ = self().getComponent<eng::Autopilot>();
    eng::Autopilot* a = pilot_.get();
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

}  // namespace game
