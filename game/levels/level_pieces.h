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
    {"taxi", "player"},  // the eight vehicles (the saved choice drives), the steering wheel, the pedals
    {"group", "passenger_group"},
    {"walker", "walker"},
    {"bystander", "bystander"},
    {"earnings", "ui_earnings"},
    {"taxi hud", "ui_taxi_hud"},
    {"points hud", ""},     // the living city's score pops under "Hud Camera"
    {"city effects", ""},   // what the player's GetPoints shows and clones
    // Placements.
    {"barrier", "barrier"},
    {"finish", "level_finish"},
    {"traffic car", ""},
    {"hatchback", ""},
    {"truck", ""},
    {"signal", ""},
    {"checkpoints", ""},  // the route holder; its children are "checkpoint" copies
    {"checkpoint", ""},
    {"end point", ""},
    {"helicopter", "helicopter_intro"},
    {"prop", ""},  // a prefix: the smashable prop "bench1" is the template prefix + "bench1"
    {"hazard", "level_prop"},
    {"pickup", ""},
    {"football", ""},
    {"bottle", ""},
    {"pedestrian", "level_pedestrian"},
    {"bollard", "level_bollard"},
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
