/*
 * Gives the shared driver its brake tags and advances the waypoint index that its tick reads.
 */
#include "game/traffic/WayPointsCSharp.h"

#include "game/state/contract.h"

namespace game {

void WayPointsCSharp::applyBrak(const eng::RaycastHit& rayHit) {
    const eng::GameObject& o = *rayHit.object;
    if (o.compareTag(tags::Hardle)) functionState = 1;
    if (o.compareTag(tags::Truck)) functionState = 1;
}

void WayPointsCSharp::triggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(tags::Signal)) return;
    functionState = 1;
    ++WPindexPointer;
    // With 3 waypoints, index 2 becomes 3 and wraps to 0; an empty list also gives 0.
    if (WPindexPointer >= static_cast<int>(waypoints.size())) WPindexPointer = 0;
}

void WayPointsCSharp::describe(eng::TypeBuilder<WayPointsCSharp>& t) {
    describeDriver(t);
    ENG_FIELDS(t, targetPoints, waypoints);
    ENG_OPS(t, loadTargets);
}

}  // namespace game
