// Level files: what the reader accepts, and every kind of mistake reported at its line and
// column, with nothing built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/level_file.h"

namespace {

using game::levels::Level;
using game::levels::parseLevel;

// A small valid level; the broken snippets below are edits of it. Line numbers matter.
const std::string kGood = R"(title     Test Town
objective Drive.
district  suburb
lighting  dusk
time      120
// a comment line
map
#########
#.A....F#
#.##*##.#
#.##~##.#
#S...B..#
#########

taxi   S north
group  A -> B
finish F
barrier 4,2
)";

// One text substitution on the base level. Only the first occurrence of `from` changes, so a
// snippet that repeats needs more context: the bottom wall row is reached through
// "#########\n\ntaxi", since "#########" alone would hit the top row. An empty `to` deletes the
// snippet.
struct Edit {
    std::string from, to;
};

// Applies the edits in order to a copy of kGood, each to the result of the one before, so a later
// edit can match text that an earlier one put in.
std::string edited(std::vector<Edit> edits) {
    std::string s = kGood;
    for (const Edit& e : edits) {
        const size_t at = s.find(e.from);
        // A stale snippet is recorded as a failure and skipped, and the remaining edits still run.
        // Without this check replace would get npos as its position and throw std::out_of_range,
        // which does not tell which snippet is outdated.
        if (at == std::string::npos) ADD_FAILURE() << "the base level has no \"" << e.from << "\"";
        else s.replace(at, e.from.size(), e.to);
    }
    return s;
}

TEST(LevelFile, ReadsTheMapMarksAndPlacements) {
    const Level l = parseLevel({"test.level", kGood});
    EXPECT_EQ(l.title, "Test Town");
    EXPECT_EQ(l.district, game::levels::District::Suburb);
    EXPECT_EQ(l.lighting, game::levels::Lighting::Dusk);
    EXPECT_EQ(l.timeLimit, 120);
    EXPECT_EQ(l.width, 9);
    EXPECT_EQ(l.height, 6);
    // Spots in the file count columns and rows from 1, while Cell counts from 0 with row 0 at the
    // top of the map. The S is at 2,5 in the file's numbering and so becomes {1, 4}; the same
    // shift gives A {2, 1}, B {5, 4} and F {7, 1}.
    EXPECT_EQ(l.taxi.cell, (game::levels::Cell{1, 4}));
    ASSERT_EQ(l.groups.size(), 1u);
    EXPECT_EQ(l.groups[0].pickup.cell, (game::levels::Cell{2, 1}));
    EXPECT_EQ(l.groups[0].destination.cell, (game::levels::Cell{5, 4}));
    EXPECT_EQ(l.finish.cell, (game::levels::Cell{7, 1}));
    // Marks stand on the street they belong to; the map's other cells keep their tiles.
    EXPECT_EQ(l.at({2, 1}), game::levels::Tile::Street);
    EXPECT_EQ(l.at({4, 3}), game::levels::Tile::Water);
    EXPECT_EQ(l.at({4, 2}), game::levels::Tile::Park);
}

TEST(LevelFile, ReadsEveryPlacementKind) {
    // The new lines go in right after the finish line, so kGood's barrier line stays last and its
    // road works come behind everything added here. The bare helicopter line and the later
    // "helicopter overhead" are both accepted, whereas a second lighting line is an error.
    const Level l = parseLevel({"test.level", edited({{"finish F\n",
                                                       "finish F\n"
                                                       "traffic 2,2 8,2 8,5 2,5 cars 2 speed 8 trucks\n"
                                                       "zone speeddown 3,2 5,2\n"
                                                       "prop bench1 4,2 5,2\n"
                                                       "pickup 3,5\n"
                                                       "hazard 6,5\n"
                                                       "checkpoints 4,2 8,3\n"
                                                       "helicopter\n"
                                                       "bystander 5,3\n"
                                                       "group 3,2 -> 4,5 walkers 3\n"
                                                       "prop warning 3.4,2 south\n"
                                                       "bottle 6,5 north 6,5 north\n"
                                                       "pond 5,3\n"
                                                       "oneway 2,2 2,5\n"
                                                       "lights 2,5\n"
                                                       "closure 5,2 south\n"
                                                       "helicopter overhead\n"}})});
    ASSERT_EQ(l.traffic.size(), 1u);
    EXPECT_EQ(l.traffic[0].corners.size(), 4u);
    EXPECT_EQ(l.traffic[0].cars, 2);
    // `trucks` stands without a number here and still has to give a positive value; a written
    // number is limited to 1 to 4, as the broken cases show.
    EXPECT_GT(l.traffic[0].trucks, 0) << "every other car";
    ASSERT_EQ(l.zones.size(), 1u);
    EXPECT_FALSE(l.zones[0].up);
    // Things keep the order of the file, one entry per spot: "prop bench1 4,2 5,2" fills indexes 0
    // and 1, the pickup 2, the hazard 3, the bystander 4, the warning prop 5, the bottles 6 and 7.
    // The indexes used below depend on that order, so a thing inserted earlier shifts them. Zones,
    // checkpoints, ponds and one-way runs have lists of their own.
    EXPECT_EQ(l.things.size(), 11u);  // three props, a pickup, a hazard, a bystander, two bottles, lights, a closure, road works
    EXPECT_EQ(l.checkpoints.size(), 2u);
    EXPECT_TRUE(l.helicopter);
    ASSERT_EQ(l.groups.size(), 2u);
    EXPECT_EQ(l.groups[1].walkers, 3);
    // A side after a spot says which pavement; decimals say where along the street.
    const game::levels::Thing& warning = l.things[5];
    EXPECT_EQ(warning.variant, "warning");
    // Column 3.4 splits into the whole column 3, which is index 2, and the remainder 0.4, kept in
    // dc; row 2 is index 1.
    EXPECT_EQ(warning.spot.cell, (game::levels::Cell{2, 1}));
    EXPECT_NEAR(warning.spot.dc, 0.4f, 1e-5f);
    EXPECT_EQ(warning.spot.side, game::levels::Facing::South);
    EXPECT_EQ(l.things[6].spot.side, game::levels::Facing::North);
    EXPECT_FALSE(l.things[4].spot.side) << "the bystander has none";
    ASSERT_EQ(l.ponds.size(), 1u);
    ASSERT_EQ(l.oneWays.size(), 1u);
    EXPECT_EQ(l.oneWays[0].to.cell, (game::levels::Cell{1, 4}));
    EXPECT_TRUE(l.helicopterOverhead);
}

// One way to spoil the level and the report expected for it. The position is compared whole but
// the message just in part, so the wording around the chosen part can change freely.
struct Broken {
    const char* what;
    // Some cases need a second edit so that the intended mistake is the one reported. In "no road
    // reaches" the new water also lies north of S, so the taxi is turned east, along its street.
    std::vector<Edit> edits;
    const char* where;
    const char* message;  // a part of the message
};

TEST(LevelFile, EveryMistakeIsReportedAtItsLineAndColumn) {
    const Broken cases[] = {
        {"unknown tile", {{"#.##~##.#", "#.##?##.#"}}, "line 11, column 5", "unknown tile '?'"},
        {"ragged row", {{"#.##*##.#", "#.##*##."}}, "line 10, column 9", "this row is 8 cells wide, the first one 9"},
        {"mark twice", {{"#S...B..#", "#S.A.B..#"}}, "line 12, column 4", "mark 'A' is already at 3,2"},
        {"space in a row", {{"#.##*##.#", "#.## ##.#"}}, "line 10, column 6", "cannot hold spaces"},
        {"off the map", {{"group  A -> B", "group  A -> 12,3"}}, "line 16, column 13", "destination 12,3 is off the map"},
        {"destination on a building", {{"group  A -> B", "group  A -> 3,3"}}, "line 16, column 13",
         "destination 3,3 is on a building ('#'); it must be on a street"},
        {"taxi in the water", {{"taxi   S north", "taxi   5,4 north"}}, "line 15, column 8", "the taxi 5,4 is on water"},
        {"no road reaches",
         {{"#.##~##.#", "#~##~##~#"}, {"taxi   S north", "taxi   S east"}},
         "line 16, column 8",
         "no street from the taxi at S reaches pickup A"},
        {"finish cut off", {{"#.A....F#", "#.A...~F#"}, {"#.##*##.#", "#.##*##~#"}}, "line 17, column 8",
         "no street from the taxi at S reaches the finish F"},
        {"dead-end pickup", {{"#.##*##.#", "#.#.*##.#"}, {"group  A -> B", "group  4,3 -> B"}}, "line 16, column 8",
         "pickup 4,3 is at a crossing, a corner or a dead end"},
        {"stop at a corner", {{"group  A -> B", "group  2,2 -> B"}}, "line 16, column 8", "pickup 2,2 is at a crossing"},
        {"taxi facing a kerb", {{"taxi   S north", "taxi   S west"}}, "line 15, column 10", "facing the kerb"},
        {"unknown mark", {{"finish F", "finish Q"}}, "line 17, column 8", "no mark 'Q' in the map"},
        {"not a spot", {{"finish F", "finish here"}}, "line 17, column 8", "neither a mark"},
        {"unknown line", {{"finish F\n", "finish F\ntarffic A B\n"}}, "line 18, column 1", "unknown line \"tarffic\""},
        {"no arrow", {{"group  A -> B", "group  A B"}}, "line 16, column 10", "expected \"->\""},
        {"pickup is its destination", {{"group  A -> B", "group  A -> A"}}, "line 16, column 13", "the destination is the pickup"},
        {"too many walkers", {{"group  A -> B", "group  A -> B walkers 5"}}, "line 16, column 23", "5 is out of range 1 to 3"},
        {"not a number", {{"time      120", "time      soon"}}, "line 5, column 11", "expected a whole number"},
        {"unknown district", {{"district  suburb", "district  uptown"}}, "line 3, column 11", "\"uptown\" is not one of"},
        {"unknown facing", {{"taxi   S north", "taxi   S up"}}, "line 15, column 10", "\"up\" is not one of north"},
        {"twice", {{"lighting  dusk", "lighting  dusk\nlighting  day"}}, "line 5, column 1", "\"lighting\" is given twice"},
        {"unknown prop", {{"finish F\n", "finish F\nprop bench9 A\n"}}, "line 18, column 6", "unknown prop \"bench9\""},
        {"crooked traffic leg", {{"finish F\n", "finish F\ntraffic A B\n"}}, "line 18, column 11", "must run along one street"},
        {"traffic through a block", {{"finish F\n", "finish F\ntraffic 3,2 3,5\n"}}, "line 18, column 13",
         "leaves the street at 3,3 (a building)"},
        {"lonely traffic corner", {{"finish F\n", "finish F\ntraffic A\n"}}, "line 18, column 1", "at least two corners"},
        {"no finish", {{"finish F\n", ""}}, "line 18, column 1", "the level has no finish"},
        {"no road works", {{"barrier 4,2\n", ""}}, "line 18, column 1", "the level has no road works"},
        {"no group", {{"group  A -> B\n", ""}}, "line 18, column 1", "no passenger group"},
        {"value missing", {{"finish F", "finish"}}, "line 17, column 8", "\"finish\" needs where the finish is"},
        {"second map", {{"taxi   S north", "map\n###\n###\n###\n\ntaxi   S north"}}, "line 15, column 1", "a second map"},
        {"ramp without a deck", {{"#S...B..#", "#S.^.B..#"}}, "line 12, column 4",
         "ramp 4,5 must lead from a street on the ground up to a raised deck"},
        {"deck without a ramp", {{"#S...B..#", "#S.-.B..#"}}, "line 12, column 3", "the street at 3,5 meets raised deck 4,5 without a ramp"},
        {"finish on a deck", {{"#S...B..#", "#S^-^B..#"}, {"finish F", "finish 4,5"}}, "line 17, column 8",
         "the finish 4,5 is on a raised deck; place it on a street on the ground"},
        {"traffic up a ramp", {{"#S...B..#", "#S^-^B..#"}, {"finish F\n", "finish F\ntraffic S B\n"}}, "line 18, column 11",
         "climbs a ramp at 3,5; cars keep to the ground"},
        {"side along the street", {{"finish F\n", "finish F\nhazard 3,2 east\n"}}, "line 18, column 12", "the east of 3,2 is more street"},
        {"side on the water", {{"finish F\n", "finish F\npedestrian 5,5 north\n"}}, "line 18, column 12",
         "pedestrian 5,5: its north side is no pavement (water)"},
        {"pond on a building", {{"finish F\n", "finish F\npond 3,3\n"}}, "line 18, column 6", "the pond would cover 3,3, a building"},
        {"crooked one-way run", {{"finish F\n", "finish F\noneway A B\n"}}, "line 18, column 10", "must run along one street"},
        {"helicopter where", {{"finish F\n", "finish F\nhelicopter above\n"}}, "line 18, column 12", "or \"overhead\""},
        {"too many trucks", {{"finish F\n", "finish F\ntraffic 2,2 8,2 trucks 5\n"}}, "line 18, column 24", "5 is out of range 1 to 4"},
        {"closure by the water", {{"#########\n\ntaxi", "~~~~~~~~~\n\ntaxi"}, {"finish F\n", "finish F\nclosure 5,5\n"}}, "line 18, column 9", "lane closure 5,5 has no pavement beside it"},
        {"side for a coin", {{"finish F\n", "finish F\npickup 3,2 south\n"}}, "line 18, column 12",
         "\"south\" is a side of the street, not a spot"},
        {"not a decimal", {{"finish F", "finish 8.x,2"}}, "line 17, column 8", "neither a mark nor COLUMN,ROW"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseLevel({"test.level", edited(c.edits)});
            // Reached only if parseLevel returns. The failure does not leave the loop, so the
            // other cases still run; an exception of another type is not caught here and ends the
            // whole test as failed.
            ADD_FAILURE() << "read without an error";
        } catch (const eng::scene::DataException& e) {
            EXPECT_EQ(e.error().file, "test.level");
            EXPECT_EQ(e.error().where, c.where) << e.error().line();
            EXPECT_NE(e.error().message.find(c.message), std::string::npos) << e.error().line();
        }
    }
}

TEST(LevelFile, StreetPathsFollowTheStreets) {
    const Level l = parseLevel({"test.level", kGood});
    const auto path = game::levels::streetPath(l, {1, 4}, {7, 1});
    ASSERT_FALSE(path.empty());
    // That makes 9 steps, and 10 cells because the start is counted too. Both ways round the block
    // have this length, so the test fixes the length and not the route.
    EXPECT_EQ(path.size(), 10u);  // 3 up and 6 across, or the other way round
    for (const auto& c : path) EXPECT_TRUE(l.streetAt(c));
    // Cell {4, 3} is the '~' in the map; a target off the streets gives an empty path and not an
    // exception.
    EXPECT_TRUE(game::levels::streetPath(l, {1, 4}, {4, 3}).empty());  // water
}

}  // namespace
