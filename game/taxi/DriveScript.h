#pragma once
// The taxi stop controller on the player's taxi. Every frame it probes the ground straight
// below the taxi: rolling onto a pickup marker holds the taxi (rigid body kinematic, collider a
// trigger) while the group's walkers board, until the scene's pick clip calls pickDone; rolling
// onto the group's destination marker holds it again, pays the fare through the roster HUD and
// two seconds later releases the taxi and sets a walker down at the back door.
//
// The taxi job needs the roster HUD, a rigid body, a collider (on the taxi, or a child tagged
// "Vehicle"), the camera target and an animation with both stop clips. A taxi lacking any of
// them reports the first missing piece once when it starts and drives on without the job, so
// a broken scene never leaves the taxi held for good. A pickup marker whose group has no
// Passenger component is switched off with one error line instead of holding the taxi.
#include "engine/runtime/script.h"

namespace eng {
class Animation;
}

namespace game {

class HudCameraScript;
class Passenger;

class DriveScript : public eng::Script {
public:
    /// Local yaw of the camera target while the taxi is held at a stop.
    static constexpr float kStopCameraYaw = 110;
    /// Seconds of scaled game time between a drop and the release.
    static constexpr float kDropRelease = 2;

    eng::Ref<eng::GameObject> CameraTarget;
    eng::Ref<eng::GameObject> forntDoor;
    eng::Ref<eng::GameObject> backDoor;
    bool isBusParked = false;
    eng::Ref<eng::GameObject> passengers;
    eng::Ref<eng::GameObject> vehicle;
    eng::Ref<eng::GameObject> tempDropPassenger;
    int numberOfPassengers = 0;
    eng::RaycastHit hit;
    eng::Ref<eng::GameObject> hudCameraObj;
    eng::Ref<HudCameraScript> hudScript;
    eng::Ref<eng::GameObject> tempPassenger;
    eng::Ref<Passenger> passengerScript;

    void firstFrame() override;
    void tick() override;
    /// Vibrates on obstacles and traffic; running into a pedestrian (an object named
    /// "Passenger") fails the level.
    void contactBegin(const eng::Contact& contact) override;
    /// Water fails the level; the finish trigger completes it.
    void triggerEnter(eng::Collider& other) override;

    void rayCastFunction();
    void pickDone();
    void dropDone();
    void pickPassengers();
    void passengerLost();
    void dropPassenger();
    eng::Sequence WaitAndGeneratePassenger(float seconds);
    void generatePassenger();

    static void describe(eng::TypeBuilder<DriveScript>& t);

private:
    eng::Sequence VehicleActive();
    void pick(eng::GameObject& marker);
    void drop(eng::GameObject& marker);
    void hold();
    void release();
    void turnCameraTarget(float yaw);
    eng::RigidBody& body() const;
    eng::Collider& collider() const;
    eng::Animation& animation() const;
    /// Runs a roster HUD operation as its own call: a failure inside it is reported as the
    /// HUD's and the stop goes on.
    template <class F>
    void callHud(const char* operation, F&& fn);

    bool ready_ = false;  // everything the stops need was there when the script started
};

}  // namespace game
