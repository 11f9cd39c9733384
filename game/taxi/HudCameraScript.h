#pragma once
// The level's roster of passenger groups and its fare HUD, on the object "Hud Camera". While no
// fare is aboard every unserved group shows; a pick hides the others, shows the served group's
// destination markers and sends its walkers to the taxi; a drop pays the fare into the saved
// earnings, counts the delivery and brings back the groups not yet served.
//
// Broken rosters: an element that is missing or lacks its Passenger component, and a walker
// without PassengerEnterAI, are left alone while the rest of the roster is handled; each call
// that met one reports it in one error line.
#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class DriveScript;

class HudCameraScript : public eng::Script {
public:
    /// The fixed fare of one delivered group.
    static constexpr int kFare = 100;

    eng::Ref<eng::Text> EarningText;
    /// The number the earnings label shows when the HUD starts; after a drop, the saved total.
    int pointget = 0;
    eng::Ref<eng::GameObject> dollarSign;
    /// The taxi, whose DriveScript the HUD looks up when it starts.
    eng::Ref<eng::GameObject> Vehicle;
    /// One element per passenger group, in roster order.
    std::vector<eng::Ref<eng::GameObject>> passengersArray;
    bool startposition = false;
    bool endPosition = false;
    float levelTime = 0;
    float passengerTime = 0;
    /// Groups delivered in this level.
    int numberOfPassengers = 0;
    eng::Ref<DriveScript> driveScript;

    static inline eng::Ref<HudCameraScript> instance{nullptr, "HudCameraScript.instance"};


    void created() override;
    void firstFrame() override;

    void passengerPickFunction(eng::Ref<eng::GameObject> passenger);
    void pickPassengers(eng::Ref<eng::GameObject> Obj);
    void setArrayOfUnreachedPassengers();
    void setArrayFalseExcept(eng::Ref<eng::GameObject> Obj);
    void setDestinationTrue(eng::Ref<eng::GameObject> Obj);
    void passengerDroped();
    void passengerLost();

    static void describe(eng::TypeBuilder<HudCameraScript>& t);

private:
    eng::Sequence DollarSignOff();
    /// Starts DollarSignOff; what a scene binds.
    void showDollarSign();
};

}  // namespace game
