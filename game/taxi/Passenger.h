#pragma once
// The served flag of a passenger group: the roster shows exactly the groups not yet reached.
#include "engine/runtime/script.h"

namespace game {

class Passenger : public eng::Script {
public:
    /// True once the group was delivered (or given up).
    bool isReached = false;

    void firstFrame() override;

    static void describe(eng::TypeBuilder<Passenger>& t);
};

}  // namespace game
