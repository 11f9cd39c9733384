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
    pilot().setRoute(r.found ? keepRight(r.points) : std::vector<eng::Vec3>{target});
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
    // A long car (the limousine's turning circle is nearly twice the cab's) drives a corner as
    // its driver would: it starts turning earlier and takes it slower, or its nose runs wide of
    // the lane, over the kerb and, on a quay, into the water.
    const eng::CarController* car = self().getComponent<eng::CarController>().get();
    if (!car) return;
    const float radius = car->wheelBase() / std::tan(glm::radians(std::max(car->maxSteerAngle, 1.0f)));
    eng::Autopilot& p = pilot();
    if (radius <= kPlainTurn) return;
    const float over = radius / kPlainTurn;
    p.lookAhead *= over;
    p.cornerSpeed /= over;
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

}  // namespace game
