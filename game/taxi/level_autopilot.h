#pragma once
// Plays the current level by itself (the headless runner's --autopilot): accepts the objective,
// drives the taxi through the engine's Autopilot to an unserved group's pickup marker, waits
// there until the taxi is released, drives to the group's destination marker, and so on until
// every group is served; then it drives into the finish ("CompletePoint") and is done once the
// level-complete panel shows. Routes keep off road tiles with a pedestrian, water or a prop on
// them. A level without a finish or a level manager ends as the taxi job alone did: parked,
// once the last exit walker has come and gone. A failed level ends the run with its reason.
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "game/game.h"
#include "game/taxi/road_router.h"

namespace eng {
class Autopilot;
class Engine;
}  // namespace eng

namespace game {

// attachLevelAutopilot and levelAutopilotStatus (game/game.h) drive it from the app.

class TrafficDriver;

class LevelAutopilot : public eng::Script {
public:
    /// Seconds of game time parked after the last fare: the exit walker appears and is gone.
    static constexpr double kParkedWait = 12;
    /// Seconds without getting nearer before a route is planned again.
    static constexpr double kStallSeconds = 6;
    /// Longest wait for traffic before driving on anyway, and how long it then drives on.
    static constexpr double kMaxYield = 8, kGoOn = 3;
    /// Longest wait for a standing car in the way before backing out of its sight.
    static constexpr double kStandingWait = 3;
    /// How far back the taxi reverses at most, metres, and for how long, seconds.
    static constexpr float kBackUp = 7;
    static constexpr double kBackUpTime = 4;
    /// How far ahead in time traffic and the taxi are followed, seconds.
    static constexpr float kTrafficHorizon = 2.5f;
    /// Metres right of the street's middle the taxi keeps to among traffic.
    static constexpr float kLaneOffset = 2.5f;
    /// A route point this near a traffic circuit's leg is on a street with traffic, metres.
    static constexpr float kTrafficStreet = 6;
    static constexpr float kStraightCos = 0.87f;  // a route point turning more than 30 degrees
    /// Seconds of road kept clear ahead of the taxi behind traffic.
    static constexpr float kHeadwaySeconds = 1.0f;
    /// Turning radius, metres, up to which a car drives the route's plain corners (the cab's is
    /// 4.2 m, the minivan's 5.2 m, the limousine's 7.6 m); a longer car drives arcs.
    static constexpr float kPlainTurn = 6.0f;
    /// Its arcs: the car's turning radius times this; its corner speed times the other (the
    /// pilot takes an arc's 30-degree steps faster than one right angle).
    static constexpr float kArcMargin = 1.15f, kArcCornerSpeed = 0.5f;

    /// Longest wait for the car to be the player's (the objective, an intro), seconds.
    static constexpr double kControlWait = 60;
    /// Seconds of game time the finish may take to report the level complete once the car is in.
    static constexpr double kFinishWait = 30;
    /// The driver of the current scene; the runner asks it every frame, so no scene search.
    static inline eng::Ref<LevelAutopilot> current{nullptr, "LevelAutopilot.current"};

    bool finished() const { return step_ == Step::Done; }

    void created() override;

    void firstFrame() override;
    void tick() override;

private:
    enum class Step { Choose, ToPickup, Boarding, ToDrop, Dropping, ToFinish, Parked, Done, Failed };

    std::vector<eng::GameObject*> groups() const;
    size_t served() const;
    void choose();
    void driveTo(eng::GameObject& marker, Step next);
    void watchProgress();
    bool held() const;
    void park();
    eng::Autopilot& pilot() const;
    /// Corners fitted to the car's turning circle (sets `turnRadius_`).
    void fitToTheCar();
    /// A long car's route: each corner an arc it can drive, so that it swings as a driver would
    /// and neither runs wide of the lane nor drags its tail over the inside corner.
    std::vector<eng::Vec3> roundCorners(const std::vector<eng::Vec3>& route) const;
    float turnRadius_ = 0;  // metres; 0: the route's corners as planned
    // The level around the job: its objective, its hazards, its finish and its outcome.
    void closeObjective();
    void avoidHazards();
    void driveToFinish();
    bool watchLevel();

    // Traffic (level_autopilot_traffic.cpp). The taxi is predicted along its route, each car
    // straight along its heading. A moving car that would hit the moving taxi but not a standing
    // one is waited for (or followed, going the same way). A standing car in the taxi's way is
    // waited for; one that stands because it sees the taxi (traffic brakes for the taxi's "Truck"
    // zone) never moves while the taxi is there, so the taxi backs out of its sight.
    struct TrafficCar {
        eng::Ref<eng::GameObject> car;
        eng::Ref<TrafficDriver> driver;
        eng::Vec3 size{0};  // its chassis
        eng::Vec3 last{0};
        float speed = 0;            // metres per second along its heading, as seen from frame to frame
        double standingSince = -1;  // game time it stopped; -1 while it moves
    };
    /// Where the taxi will be `ahead` metres along its route, and which way it will face.
    struct Pose {
        eng::Vec2 at{0}, dir{0, 1};
    };
    Pose alongRoute(float ahead) const;
    /// Finds where along its route the taxi is (once a frame, before alongRoute).
    void locateOnRoute();
    /// Hands the engine's Autopilot a route (kept right on streets with traffic).
    void follow(const RoadRoute& r, const eng::Vec3& target);
    /// Plans from where the taxi stands to the current marker again.
    void replan();
    /// On streets where traffic runs the taxi keeps to the right half, where the stops are, so
    /// that oncoming traffic passes it; elsewhere it keeps the middle.
    std::vector<eng::Vec3> keepRight(std::vector<eng::Vec3> points) const;
    void findTraffic();
    /// Follows each car's speed and since when it stands; every frame.
    void watchTraffic();
    void yieldToTraffic();
    /// The speed (km/h) the taxi may drive at for the traffic around it; huge when free. Sets
    /// `boxedIn_` when a standing car in the way waits for the taxi.
    float trafficSpeedCap();
    /// Whether `car`'s look-ahead rays reach the taxi's brake zone.
    bool seesTaxi(const eng::GameObject& car) const;
    bool seenByStandingTraffic() const;
    /// Reverses up to `metres` straight back (out of a standing car's sight, or off what the
    /// taxi is stuck against), then plans again.
    void backUp(float metres);
    /// While backing up: drives the car; false once done (or never begun).
    bool backingUp();
    std::vector<TrafficCar> traffic_;
    std::vector<std::pair<eng::Vec2, eng::Vec2>> trafficLanes_;  // legs of the traffic's circuits
    eng::Ref<eng::GameObject> brakeZone_;                        // the taxi's own "Truck" zone
    eng::Vec3 taxiSize_{0};                                      // the taxi's chassis
    double yieldingSince_ = -1;
    bool boxedIn_ = false;
    size_t routeLeg_ = 0;      // the route leg the taxi is on
    eng::Vec2 routeAt_{0};     // the nearest point of that leg
    struct Reverse {
        bool on = false;
        eng::Vec3 from{0};
        float metres = 0;
        double since = 0;
    } reverse_;
    int backUps_ = 0;  // in this leg

    std::optional<RoadRouter> router_;
    Step step_ = Step::Choose;
    eng::Ref<eng::GameObject> group_;
    eng::Ref<eng::GameObject> marker_;
    double since_ = 0;         // game time the current step began (or progress was last seen)
    float bestRemaining_ = 0;  // nearest the route got to its target in this leg
    int replans_ = 0;
    std::vector<eng::Ref<eng::GameObject>> abandoned_;  // groups it could not get to
    mutable eng::Ref<eng::Autopilot> pilot_;            // see pilot()
};

}  // namespace game
