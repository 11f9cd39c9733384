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

class LevelAutopilot : public eng::Script {
public:
    /// Seconds of game time parked after the last fare: the exit walker appears and is gone.
    static constexpr double kParkedWait = 12;
    /// Seconds without getting nearer before a route is planned again.
    static constexpr double kStallSeconds = 6;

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
    // The level around the job: its objective, its hazards, its finish and its outcome.
    void closeObjective();
    void avoidHazards();
    void driveToFinish();
    bool watchLevel();

    std::optional<RoadRouter> router_;
    Step step_ = Step::Choose;
    eng::Ref<eng::GameObject> group_;
    eng::Ref<eng::GameObject> marker_;
    double since_ = 0;         // game time the current step began (or progress was last seen)
    float bestRemaining_ = 0;  // nearest the route got to its target in this leg
    int replans_ = 0;
    std::vector<eng::Ref<eng::GameObject>> abandoned_;  // groups it could not get to
};

}  // namespace game
