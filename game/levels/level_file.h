#pragma once
// A level as a designer writes it (content/levels/LevelN.level, described in docs/levels.md): a
// few header lines, a tile map of 10 m cells where streets, blocks, water and parks can be seen
// at a glance, and one placement a line (taxi, passenger groups, finish, traffic, props, zones).
// Letters in the map are marks that placements name; a placement may also name a cell as
// COLUMN,ROW counted from 1 at the top-left.
//
// parseLevel reads and checks the whole file before anything is built: every mistake is
// reported as "FILE: line L, column C: what is wrong", so a level never loads half-built.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene_json.h"

namespace game::levels {

inline constexpr float kCell = 10;  // metres a map cell spans

/// A line and column of the file, both counted from 1.
struct Pos {
    int line = 0;
    int column = 0;
};

enum class Tile : char {
    Street = '.',    // 10 m of asphalt, two lanes
    Narrow = ':',    // a 6 m lane between pavements
    Bridge = '=',    // a street over water, railings on its open sides
    Water = '~',     // the harbour: driving in fails the level
    Building = '#',  // a block of the district's buildings
    Park = '*',      // grass and trees
    Lawn = ',',      // open grass, drivable
    Plaza = '_',     // open pavement, drivable
    Ramp = '^',      // a sloped street from the ground up to a raised deck
    Deck = '-',      // a street raised on pillars, reached by ramps
};

/// Streets are what the taxi, the traffic and the passengers' routes run on.
bool isStreet(Tile t);
/// Ramps and raised decks: streets above the ground, where nothing is placed.
bool isRaised(Tile t);
/// Ground passengers can wait on: pavement beside a street.
bool isPavement(Tile t);
const char* tileName(Tile t);

enum class District { Downtown, Harbour, Suburb };
enum class Lighting { Day, Dusk };
enum class Facing { North, East, South, West };

struct Cell {
    int col = 0;  // from 0 at the west edge
    int row = 0;  // from 0 at the north edge
    bool operator==(const Cell&) const = default;
};

/// Where a placement stands, as written: a mark of the map or COLUMN,ROW, optionally followed
/// by the side of the street it stands on ("8,12 west"). COLUMN,ROW may carry decimals
/// ("8,12.5"): the point within the map, for a thing that must stand exactly there.
struct Spot {
    Cell cell;             // the cell holding the point
    float dc = 0, dr = 0;  // from the cell's centre to the point, in cells (-0.5 to 0.5)
    std::optional<Facing> side;  // the pavement it stands on, when the line names one
    Pos at;
    std::string text;
};

struct Group {
    Spot pickup;
    Spot destination;
    int walkers = 2;
};

/// A traffic loop: cars drive from corner to corner along the streets, back to the first.
struct Circuit {
    std::vector<Spot> corners;
    int cars = 1;
    float speed = 10;
    int trucks = 0;  // every other car is a truck, up to this many
    Pos at;
};

/// A rectangle of cells between two corners that changes the taxi's top speed.
struct Zone {
    bool up = false;  // "speedup" or "speeddown"
    Spot from, to;
};

/// One of the single-cell things: props, hazards, pickups, balls, barriers, people.
struct Thing {
    std::string kind;     // the placement word: "prop", "pickup", "barrier", ...
    std::string variant;  // for a prop, its kind ("bench1", "booth2"...)
    Spot spot;
};

/// Water with a kerb round it over a rectangle of cells: a pond in a park, a flooded street.
struct Pond {
    Spot from, to;
};

/// A one-way car: from its spot it drives along the street to the other, where it parks.
struct OneWay {
    Spot from, to;
};

struct Level {
    std::string label;  // the file as errors name it
    std::string title;
    std::string objective;
    District district = District::Downtown;
    Lighting lighting = Lighting::Day;
    int timeLimit = 0;  // seconds; 0 for none
    bool finalLevel = false;  // completing it ends the game instead of offering a next level

    int width = 0, height = 0;
    std::vector<Tile> tiles;  // row by row from the north-west corner
    std::vector<std::pair<char, Cell>> marks;

    Spot taxi;
    Facing facing = Facing::North;
    std::vector<Group> groups;
    Spot finish;
    std::vector<Circuit> traffic;
    std::vector<Zone> zones;
    std::vector<Thing> things;
    std::vector<Spot> checkpoints;
    std::vector<Pond> ponds;
    std::vector<OneWay> oneWays;
    bool helicopter = false;  // the level opens with the helicopter intro over the taxi
    bool helicopterOverhead = false;  // a helicopter circles over the city

    Tile at(Cell c) const { return tiles[static_cast<size_t>(c.row * width + c.col)]; }
    bool inside(Cell c) const { return c.col >= 0 && c.row >= 0 && c.col < width && c.row < height; }
    bool streetAt(Cell c) const { return inside(c) && isStreet(at(c)); }
    /// World position of a cell's centre on the ground (x east, z north, the map centred on 0).
    float worldX(float col) const { return (col - (static_cast<float>(width) - 1) * 0.5f) * kCell; }
    float worldZ(float row) const { return ((static_cast<float>(height) - 1) * 0.5f - row) * kCell; }
};

/// Reads and checks a level file; throws eng::scene::DataException ("line L, column C").
Level parseLevel(const eng::scene::SourceText& src);

/// Street cells from `from` to `to` along the streets, both ends included; empty when no street
/// leads there. Breadth first, so the fewest cells.
std::vector<Cell> streetPath(const Level& level, Cell from, Cell to);

}  // namespace game::levels
