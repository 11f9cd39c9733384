#pragma once
// Guidance for the driver: which way the job goes now and how far. The target is the taxi's
// next stop: the nearest waiting pickup while the taxi is empty, the destination while a fare
// is aboard, and the level's finish once every group is served. The HUD label reads
// "Pickup 120 m"; a small map in the top-right corner shows the streets, the taxi (an arrow
// turned with it), the target, and the way there along the streets.
//
// The route arrow faces the target too: the guide keeps a marker, "Next Stop", as the last
// child of the route's holder (tagged "circle"), on the target while there is one, and the
// arrow turns to the last active child there. Label, map and arrow always agree.
//
// One pointer at a time: the route arrow on the road ahead is the taxi's pointer, and the
// end-point arrow over the roof (which points at the finish whatever the job) is hidden while
// the guide has a target. Once the stop is close ahead its own ring and arrow are in plain
// view, so the route arrow gives way to them; it also stays off while the taxi is held at a
// stop and while a panel or an intro clears the HUD. Both arrows keep turning as before; only
// their models are switched off. The route arrow lies on the road surface below its place
// ahead of the taxi, not on the taxi's pitch, which would sink it under the road when the taxi
// brakes. The map goes with the label: hidden while the HUD is cleared.
#include <optional>

#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"
#include "game/taxi/road_router.h"

namespace game {

class TaxiGuide : public eng::Script {
public:
    enum class Goal { None, Pickup, Dropoff, Finish };

    /// "Pickup 120 m"; empty when there is nowhere to go.
    eng::Ref<eng::Text> distanceText;
    /// The player's taxi; the object named "NewCar_Lighting" when not set.
    eng::Ref<eng::GameObject> taxi;
    /// The map's side and its gap from the screen's top-right corner, reference pixels.
    float mapSize = 124;
    eng::Vec2 mapMargin{12, 84};  // below the pause and camera buttons (12..76)
    bool showMap = true;
    /// The route arrow's marker on the target; made under the object tagged "circle" if unset.
    eng::Ref<eng::GameObject> nextStop;
    /// Metres inside which a stop ahead (within `aheadDegrees` of the taxi's heading) is left
    /// to its own marker, and the route arrow hides. Near enough that in the low chase view the
    /// stop's ring is well below the next-stop label by then.
    float nearMetres = 12;
    float aheadDegrees = 50;

    void firstFrame() override;
    void tick() override;
    void gui() override;

    Goal goal() const { return goal_; }
    /// Whether the route arrow on the road and the end-point arrow over the roof show now.
    bool routeArrowShown() const { return routeShown_; }
    bool endArrowShown() const { return endShown_; }
    eng::GameObject* target() const { return target_.get(); }
    /// Metres on the ground from the taxi to the target (0 without one).
    float distance() const { return distance_; }
    /// The label's words for a goal and distance, e.g. "Drop-off 85 m", "Finish 1.2 km".
    static std::string describeGoal(Goal goal, float metres);

    static void describe(eng::TypeBuilder<TaxiGuide>& t);

private:
    void chooseTarget();
    void placeNextStop();
    void choosePointer();
    void placeRouteArrow();
    void planRoute();
    void drawMap();
    eng::Vec2 toMap(const eng::Vec3& world, const eng::Rect& frame) const;

    Goal goal_ = Goal::None;
    eng::Ref<eng::GameObject> target_;
    float distance_ = 0;
    std::optional<RoadRouter> router_;
    RoadRoute route_;
    double routePlannedAt_ = -1;
    eng::Vec2 worldMin_{0}, worldSpan_{1};
    eng::Ref<eng::GameObject> routeArrow_, endArrow_;  // the taxi's two arrows
    eng::Vec3 routeArrowOffset_{0};                     // the route arrow's place on the taxi
    bool routeShown_ = true, endShown_ = true;
};

}  // namespace game
