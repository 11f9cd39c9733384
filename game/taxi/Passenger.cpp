/*
 * Resets the served flag at the first frame, so a group starts unserved.
 */
#include "game/taxi/Passenger.h"

namespace game {

void Passenger::firstFrame() { isReached = false; }

void Passenger::describe(eng::TypeBuilder<Passenger>& t) { ENG_FIELDS(t, isReached); }

}  // namespace game
