#pragma once
// What a level is built from: every kind of piece the level builder places, and the template
// (content/templates/NAME.json) each copy is made of. Wiring a new template into every level is
// one line here. A kind whose template is "" has none yet: levels that place it load without it
// and the load says so in one log line.
#include <string_view>

namespace game::levels {

struct PieceTemplate {
    std::string_view piece;
    std::string_view templateName;
};

inline constexpr PieceTemplate kPieces[] = {
    // Streets, blocks and the map's edge.
    {"road", "road"},
    {"pavement", "sidewalk"},
    {"tower", "building_b"},
    {"office", "building_a"},
    {"low building", "building_c"},
    {"container", "container"},
    {"tree", "tree"},
    {"lamp", "street_lamp"},
    {"wall", "boundary_wall"},
    // The taxi job.
    {"taxi", "player_city"},  // the eight vehicles (the saved choice drives, each scoring), the wheel, the pedals
    {"group", "passenger_group"},
    {"walker", "walker"},
    {"bystander", "bystander"},
    {"earnings", "ui_earnings"},
    {"taxi hud", "ui_taxi_hud"},
    {"points hud", "ui_points"},         // the living city's score pops under "Hud Camera"
    {"city effects", "city_effects"},    // what the player's GetPoints shows and clones
    // Placements.
    {"barrier", "barrier"},
    {"finish", "level_finish"},
    {"traffic car", "traffic_car"},
    {"hatchback", "traffic_hatchback"},
    {"truck", "traffic_truck"},
    {"signal", "traffic_signal"},
    {"checkpoints", "route_circles"},  // the route holder; its children are "checkpoint" copies
    {"checkpoint", "checkpoint"},
    {"end point", "end_point"},
    {"helicopter", "helicopter_intro"},
    {"prop", "prop_"},  // a prefix: the smashable prop "bench1" is the template prefix + "bench1"
    {"hazard", "level_prop"},
    {"pickup", "point_pickup"},
    {"football", "football"},
    {"bottle", "bottle"},
    {"pedestrian", "level_pedestrian"},
    {"bollard", "level_bollard"},
    // Level1's pieces: one-way cars and their car parks, traffic light poles, lane closures,
    // ponds, the helicopter circling overhead.
    {"one-way car", "traffic_oneway"},
    {"car park", "traffic_stop"},
    {"traffic light", "traffic_light"},
    {"road block", "level_blink_obstacle"},
    {"pond", "level_water"},
    {"helicopter overhead", "helicopter_orbit"},
    // Level flow: the manager with its panels and buttons (in the last level, the variant whose
    // complete panel leads to the end of the game).
    {"level flow", "level_flow"},
    {"level flow final", "level_flow_final"},
};

/// The template of `piece`, "" when there is none (yet).
constexpr std::string_view templateOf(std::string_view piece) {
    for (const PieceTemplate& p : kPieces)
        if (p.piece == piece) return p.templateName;
    return {};
}

}  // namespace game::levels
