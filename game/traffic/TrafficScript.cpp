/*
 * Adds a tag test to the shared driver's ray handling and deactivates the car on a trigger; the
 * waypoint index is never advanced here.
 */
#include "game/traffic/TrafficScript.h"

#include "game/state/contract.h"

namespace game {

void TrafficScript::applyBrak(const eng::RaycastHit& rayHit) {
    if (rayHit.object->compareTag(tags::Trafic)) functionState = 1;
}

void TrafficScript::triggerEnter(eng::Collider&) { self().setActive(false); }

void TrafficScript::describe(eng::TypeBuilder<TrafficScript>& t) {
    describeDriver(t);
    ENG_FIELDS(t, tagName, targetPoints, waypoints);
    ENG_OPS(t, loadTargets);
}

}  // namespace game
