#include "game/taxi/DriveScript.h"

#include "engine/anim/animation.h"
#include "game/level/FreeModeGameManager.h"
#include "game/state/contract.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/Passenger.h"
#include "game/taxi/PassengerEnterAI.h"
#include "game/taxi/PassengerExitAI.h"
#include "game/taxi/walker.h"

namespace game {

namespace {
constexpr const char* kTag = "taxi";
constexpr float kVehicleActiveDelay = 5;
// What a lost fare leaves in the roster's passenger time.
constexpr float kLostFarePassengerTime = 60;

/// The collider of the first descendant of `o` tagged "Vehicle" that has one.
eng::Collider* vehicleCollider(const eng::GameObject& o) {
    for (eng::GameObject* child : o.children()) {
        if (child->compareTag(tags::Vehicle))
            if (eng::Collider* c = child->getComponent<eng::Collider>().get()) return c;
        if (eng::Collider* c = vehicleCollider(*child)) return c;
    }
    return nullptr;
}
}  // namespace

template <class F>
void DriveScript::callHud(const char* operation, F&& fn) {
    HudCameraScript& hud = *hudScript;
    eng::OperationScope op(operation);
    scene().guarded(hud, operation, fn);
}

// --- start and frame ---------------------------------------------------------------------------

void DriveScript::firstFrame() {
    isBusParked = false;
    hudCameraObj = find(names::HudCamera);
    hudScript = hudCameraObj->getComponent<HudCameraScript>();
    passengers = findWithTag(tags::Passengers);
    tempDropPassenger = passengers;
    // Everything a stop needs, checked once so that a stop never fails half-way.
    if (!hudScript) eng::throwMissing("hudScript");
    body();
    collider();
    if (!CameraTarget) eng::throwMissing("CameraTarget");
    const eng::Animation& anim = animation();
    if (!anim.clip(clips::PassengerPick)) eng::throwMissing(clips::PassengerPick.data());
    if (!anim.clip(clips::PassengerDrop)) eng::throwMissing(clips::PassengerDrop.data());
    ready_ = true;
}

void DriveScript::tick() { rayCastFunction(); }

void DriveScript::contactBegin(const eng::Contact& contact) {
    const eng::GameObject& other = *contact.other;
    if (other.compareTag(tags::Hardle) || other.compareTag(tags::TrafficCar)) platform().vibrate();
    if (other.name() == names::Pedestrian) {
        eng::log().info(kTag, "sasa");
        FreeModeGameManager& manager = *FreeModeGameManager::instance;
        manager.failed("ran into a pedestrian \"" + other.path() + "\"");
        manager.GameOver();
    }
}

void DriveScript::triggerEnter(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (o.compareTag(tags::Water)) {
        FreeModeGameManager& manager = *FreeModeGameManager::instance;
        manager.failed("drove into water \"" + o.path() + "\"");
        manager.GameOver();
    }
    if (o.compareTag(tags::CompletePoint)) FreeModeGameManager::instance->LevelComplete();
}

void DriveScript::rayCastFunction() {
    eng::OperationScope op;
    if (!ready_) return;  // reported when the script started
    if (!physics().raycast(self().position(), -self().up(), hit)) return;
    eng::GameObject& marker = *hit.object;
    if (marker.compareTag(tags::PassengerStart)) pick(marker);
    if (marker.compareTag(tags::PassengerEnd)) drop(marker);
}

// --- stops -------------------------------------------------------------------------------------

void DriveScript::pick(eng::GameObject& marker) {
    eng::GameObject* group = marker.parentPtr();
    if (!group || !group->getComponent<Passenger>()) {
        marker.setActive(false);
        eng::throwMissing("passengerScript");
    }
    hold();
    isBusParked = true;
    turnCameraTarget(kStopCameraYaw);
    tempPassenger = group;
    callHud("passengerPickFunction", [&] { hudScript->passengerPickFunction(tempPassenger); });
    passengerScript = tempPassenger->getComponent<Passenger>();
    marker.setActive(false);
    animation().play(clips::PassengerPick);
}

void DriveScript::drop(eng::GameObject& marker) {
    isBusParked = true;
    hold();
    marker.setActive(false);
    dropDone();
    turnCameraTarget(kStopCameraYaw);
    animation().play(clips::PassengerDrop);
    collider().setTrigger(true);
    startSequence(WaitAndGeneratePassenger(kDropRelease));
    callHud("passengerDroped", [&] { hudScript->passengerDroped(); });
    hudScript->startposition = false;
    passengerScript->isReached = true;
    callHud("setArrayOfUnreachedPassengers", [&] { hudScript->setArrayOfUnreachedPassengers(); });
}

eng::Sequence DriveScript::WaitAndGeneratePassenger(float seconds) {
    co_await eng::waitSeconds(seconds);
    release();
    generatePassenger();
}

void DriveScript::generatePassenger() {
    eng::OperationScope op;
    // Everything is found before the clone is made, so a broken group leaves no stray walker.
    eng::GameObject& holder = walker::needChild(*tempPassenger, children::WalkerHolder, "walker holder");
    eng::GameObject& first = walker::needChild(holder, children::ExitWalkerSource, "walker");
    const eng::Vec3 door = backDoor->position();
    eng::GameObject& clone = scene().instantiate(first);
    tempDropPassenger = &clone;
    if (auto* enter = clone.getComponent<PassengerEnterAI>().get()) destroy(*enter);
    clone.addComponent<PassengerExitAI>();
    clone.setPosition(door);
    clone.setActive(true);
}

void DriveScript::pickDone() {
    eng::OperationScope op;
    release();
    hudScript->startposition = true;
    isBusParked = false;
    turnCameraTarget(0);
}

void DriveScript::dropDone() {
    eng::OperationScope op;
    isBusParked = true;
    turnCameraTarget(0);
}

void DriveScript::pickPassengers() {
    eng::OperationScope op;
    walker::sendWalking(*passengers);
}

void DriveScript::passengerLost() {
    eng::OperationScope op;
    eng::log().info(kTag, "Passenger Lost");
    hudScript->startposition = false;
    hudScript->passengerTime = kLostFarePassengerTime;
    passengerScript->isReached = true;
    hudScript->setArrayOfUnreachedPassengers();
}

void DriveScript::dropPassenger() {
    eng::OperationScope op;
    startSequence(WaitAndGeneratePassenger(kDropRelease));
}

eng::Sequence DriveScript::VehicleActive() {
    co_await eng::waitSeconds(kVehicleActiveDelay);
    vehicle->getComponent<eng::RigidBody>()->setKinematic(false);
}

// --- the taxi's parts --------------------------------------------------------------------------

void DriveScript::hold() {
    body().setKinematic(true);
    collider().setTrigger(true);
}

void DriveScript::release() {
    // Leaving kinematic stops the body dead, so a held taxi starts again from rest; a taxi that
    // is already driving (a second pending release) keeps going.
    body().setKinematic(false);
    collider().setTrigger(false);
}

void DriveScript::turnCameraTarget(float yaw) { CameraTarget->setLocalRotation(eng::euler(0, yaw, 0)); }

eng::RigidBody& DriveScript::body() const {
    eng::RigidBody* b = self().getComponent<eng::RigidBody>().get();
    if (!b) eng::throwMissing("RigidBody");
    return *b;
}

eng::Collider& DriveScript::collider() const {
    eng::Collider* c = self().getComponent<eng::Collider>().get();
    if (!c) c = vehicleCollider(self());
    if (!c) eng::throwMissing("Collider");
    return *c;
}

eng::Animation& DriveScript::animation() const {
    eng::Animation* a = self().getComponent<eng::Animation>().get();
    if (!a) eng::throwMissing("Animation");
    return *a;
}

// --- field table -------------------------------------------------------------------------------

namespace {
eng::Json saveHit(const DriveScript& d) {
    return {{"object", eng::detail::saveRef(d.hit.object)},
            {"point", eng::detail::saveVec(&d.hit.point.x, 3)},
            {"distance", d.hit.distance}};
}
}  // namespace

void DriveScript::describe(eng::TypeBuilder<DriveScript>& t) {
    ENG_FIELDS(t, CameraTarget, forntDoor, backDoor, isBusParked, passengers, vehicle, tempDropPassenger,
               numberOfPassengers);
    t.custom("hit", "raycast hit", saveHit, [](DriveScript&, const eng::Json&, eng::FieldLoader&) {
        throw eng::FieldError("hit is set by the ground probe, not by the scene");
    });
    ENG_FIELDS(t, hudCameraObj, hudScript, tempPassenger, passengerScript);
    ENG_OPS(t, rayCastFunction, pickDone, dropDone, pickPassengers, passengerLost, dropPassenger, generatePassenger);
}

}  // namespace game
