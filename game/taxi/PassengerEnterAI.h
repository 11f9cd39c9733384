#pragma once
// A waiting passenger: once told the taxi has arrived it turns towards its door point on the
// taxi and walks into it, playing its walk clip, and switches itself off on arrival.
//
// Broken content: a walker whose door point cannot be found reports it once when it starts and
// then stands where it is; a walker whose figure lacks the walk clip reports that once and
// walks without it.
#include <string>

#include "engine/runtime/script.h"

namespace game {

class DriveScript;

class PassengerEnterAI : public eng::Script {
public:
    float speed = 2;
    /// Tag of the door point (a direct child of the taxi) the walker heads for.
    std::string targetTagName;
    /// Set true by the roster to start the walk; nothing sets it back.
    bool isBusArrive = false;
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::GameObject> tempObj;
    eng::Ref<DriveScript> driveScript;
    eng::Ref<eng::GameObject> LevelPessenger;


    void firstFrame() override;
    void tick() override;
    void triggerEnter(eng::Collider& other) override;

    /// The roster's operation of the same name, on the level's roster HUD.
    void setArrayFalseExcept(eng::Ref<eng::GameObject> group);

    static void describe(eng::TypeBuilder<PassengerEnterAI>& t);
};

}  // namespace game
