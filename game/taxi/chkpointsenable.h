#pragma once
// A checkpoint of a chain: when the player's car passes through it, the next checkpoint comes
// on and this one goes off for good. Anything not tagged "Player" passes unnoticed.
#include "engine/runtime/script.h"

namespace game {

class chkpointsenable : public eng::Script {
public:
    eng::Ref<eng::GameObject> chkpoint;

    void triggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<chkpointsenable>& t);
};

/// Marks a checkpoint object in a scene; no behaviour.
class ChekPoint : public eng::Script {};
/// Marks the level's end point in a scene; no behaviour.
class EndPoint : public eng::Script {};

}  // namespace game
