#pragma once
// A dropped passenger, set down at the taxi's back door: walks towards an obstacle tagged
// "Hardle", switches off when it reaches one and is removed 10 seconds after it started.
//
// Without any "Hardle" object to head for (reported once when it starts) it stands at the door
// and is still removed on time.
#include <string>

#include "engine/runtime/script.h"

namespace game {

class PassengerExitAI : public eng::Script {
public:
    float speed = 1;
    std::string targetTagName;
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::GameObject> tempObj;

    /// Seconds of scaled game time an exit walker lives after its first frame.
    static constexpr float kLifetime = 10;

    void created() override;
    void firstFrame() override;
    void tick() override;
    void triggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<PassengerExitAI>& t);
};

}  // namespace game
