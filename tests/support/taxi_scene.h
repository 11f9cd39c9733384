#pragma once
// A tiny taxi level built in code: a taxi with its stop controller, body, collider, clips,
// camera target and door points; the roster HUD; the "Passengers" object; an obstacle tagged
// "Hardle"; and passenger groups in a row along +X, each with a pickup marker, a walker holder
// with two walkers and a destination marker 60 m further along +Z.
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/gameobject.h"
#include "engine/ui/widgets.h"
#include "game/state/contract.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/Passenger.h"
#include "game/taxi/PassengerEnterAI.h"
#include "support/taxi_world.h"

namespace testing_support {

inline constexpr const char* kBackDoorTag = "BackDoor";
inline constexpr const char* kFrontDoorTag = "FrontDoor";
/// When the pick clip calls pickDone.
inline constexpr float kPickClipSeconds = 3;

struct TaxiGroup {
    eng::GameObject* root = nullptr;
    game::Passenger* passenger = nullptr;
    eng::GameObject* start = nullptr;
    eng::GameObject* holder = nullptr;
    std::vector<eng::GameObject*> walkers;
    eng::GameObject* end = nullptr;
};

struct TaxiScene {
    /// Builds the level into `scene`, whose physics becomes a TaxiTestWorld.
    TaxiScene(eng::Scene& scene, int groupCount = 3);

    eng::Scene& scene;
    TaxiTestWorld& world;
    eng::GameObject* taxi = nullptr;
    game::DriveScript* drive = nullptr;
    eng::RigidBody* body = nullptr;
    eng::BoxCollider* bodyCollider = nullptr;
    eng::Animation* clips = nullptr;
    eng::GameObject* cameraTarget = nullptr;
    eng::GameObject* frontDoor = nullptr;
    eng::GameObject* backDoor = nullptr;
    eng::GameObject* hud = nullptr;
    game::HudCameraScript* hudScript = nullptr;
    eng::Text* label = nullptr;
    eng::GameObject* passengersObject = nullptr;
    eng::GameObject* hardle = nullptr;
    std::vector<TaxiGroup> groups;

    /// Puts the taxi 1 m above `marker` (its probe then hits the marker).
    void over(const eng::GameObject& marker);
    /// Puts the taxi where nothing is below it.
    void away();
    /// Which groups are active, e.g. "101".
    std::string visibleGroups() const;
    /// Exit walkers present in the scene (clones carrying PassengerExitAI).
    std::vector<eng::GameObject*> exitWalkers() const;
};

/// A figure's walk clip: a one-second loop that bobs the figure.
eng::AnimClip walkClip();

}  // namespace testing_support
