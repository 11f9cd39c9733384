#include "game/taxi/HudCameraScript.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/state/contract.h"
#include "game/state/keys.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/Passenger.h"
#include "game/taxi/walker.h"

namespace game {

namespace {
constexpr const char* kTag = "taxi";
constexpr float kDollarDelay = 1;
constexpr float kDollarShown = 3;

/// Adds without wrapping round: a total at the top of the int range stays there.
int32_t addSaturated(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

void HudCameraScript::created() { instance = this; }

void HudCameraScript::firstFrame() {
    eng::log().info(kTag, "{}", prefs().getInt(keys::Earning));
    EarningText->text = std::to_string(pointget);
    driveScript = Vehicle->getComponent<DriveScript>();
}

void HudCameraScript::passengerPickFunction(eng::Ref<eng::GameObject> passenger) {
    eng::OperationScope op;
    setArrayFalseExcept(passenger);
    setDestinationTrue(passenger);
    eng::Ref<eng::GameObject> holder = passenger->child(children::WalkerHolder);
    holder.setLabel("walker holder");
    pickPassengers(holder);
}

void HudCameraScript::setArrayFalseExcept(eng::Ref<eng::GameObject> Obj) {
    eng::OperationScope op;
    bool broken = false;
    for (const auto& element : passengersArray) {
        eng::GameObject* o = element.get();
        if (!o) {
            broken = true;
            continue;
        }
        if (o == Obj.get()) continue;
        eng::log().info(kTag, "Current Passenger is = {}", o->name());
        o->setActive(false);
    }
    if (broken) eng::throwMissing("passengersArray element");
}

void HudCameraScript::setDestinationTrue(eng::Ref<eng::GameObject> Obj) {
    eng::OperationScope op;
    eng::log().info(kTag, "Number of Childes = {}", Obj->childCount());
    for (eng::GameObject* c : Obj->children())
        if (c->compareTag(tags::PassengerEnd)) c->setActive(true);
}

void HudCameraScript::pickPassengers(eng::Ref<eng::GameObject> Obj) {
    eng::OperationScope op;
    walker::sendWalking(*Obj);
}

void HudCameraScript::setArrayOfUnreachedPassengers() {
    eng::OperationScope op;
    bool broken = false;
    for (const auto& element : passengersArray) {
        eng::GameObject* o = element.get();
        Passenger* p = o ? o->getComponent<Passenger>().get() : nullptr;
        if (!p) {
            broken = true;
            continue;
        }
        o->setActive(!p->isReached);
    }
    if (broken) eng::throwMissing("Passenger");
}

void HudCameraScript::passengerDroped() {
    eng::OperationScope op;
    // One step, so that a fare earned at the same moment in another copy of the game counts too.
    pointget = prefs().updateInt(keys::Earning, 0, [](int32_t earned) { return addSaturated(earned, kFare); });
    ++numberOfPassengers;
    prefs().setInt(keys::Passenger, numberOfPassengers);
}

void HudCameraScript::passengerLost() {
    eng::OperationScope op;
    driveScript->passengerScript->isReached = true;
    setArrayOfUnreachedPassengers();
}

eng::Sequence HudCameraScript::DollarSignOff() {
    co_await eng::waitSeconds(kDollarDelay);
    dollarSign->setActive(true);
    co_await eng::waitSeconds(kDollarShown);
    dollarSign->setActive(false);
}

void HudCameraScript::showDollarSign() { startSequence(DollarSignOff()); }

void HudCameraScript::describe(eng::TypeBuilder<HudCameraScript>& t) {
    ENG_FIELDS(t, EarningText, pointget, dollarSign, Vehicle, passengersArray, startposition, endPosition, levelTime,
               passengerTime, numberOfPassengers, driveScript);
    ENG_OPS(t, passengerPickFunction, pickPassengers, setArrayOfUnreachedPassengers, setArrayFalseExcept, setDestinationTrue, passengerDroped, passengerLost);
    t.op("DollarSignOff", &HudCameraScript::showDollarSign);
}

}  // namespace game
