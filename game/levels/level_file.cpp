/*
 * Parses the text of a level into a Level, stopping at the first mistake with an exception that
 * names line and column. The text is cut into lines and words; the map is read wherever it stands,
 * then marks and raised streets are settled on it, and after that the other lines are handled, so
 * they may come before the map and still refer to its cells. Each goes by its first word to a
 * handler that checks its spots against the map. Last come the checks that need the whole level,
 * such as whether streets connect the taxi to its stops.
 */
#include "game/levels/level_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

namespace game::levels {

using eng::scene::DataException;

namespace {

constexpr int kMaxSide = 64;  // cells; a 640 m map is more than a phone level wants
constexpr int kMinSide = 3;
constexpr int kMaxWalkers = 3;
constexpr int kMaxCars = 8;

// A tile's enum value is its character in the map, so this table serves both to recognise tiles
// and to list them in the legend; a tile left out of it would be refused as unknown.
constexpr Tile kTiles[] = {Tile::Street, Tile::Narrow, Tile::Bridge, Tile::Water, Tile::Building,
                           Tile::Park,   Tile::Lawn,   Tile::Plaza,  Tile::Ramp,  Tile::Deck};

// An empty result is no error yet: the map reader then tries the character as a mark.
std::optional<Tile> tileOf(char c) {
    for (Tile t : kTiles)
        if (static_cast<char>(t) == c) return t;
    return std::nullopt;
}

// Plain ASCII ranges, independent of the locale. The map reader looks for a tile first, so a
// character that was both would be read as a tile.
bool isMarkChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Built from kTiles, so the error text lists just the characters that tileOf accepts.
std::string legend() {
    std::string out;
    for (Tile t : kTiles) {
        if (!out.empty()) out += ", ";
        out += std::string("'") + static_cast<char>(t) + "' " + tileName(t);
    }
    return out + ", or a letter or digit as a mark";
}

// A word with the place of its first character, so that an error found much later can still point
// at it. Lines and columns count from 1.
struct Token {
    std::string text;
    Pos at;
};

/// One line cut into words, up to a "//" comment.
struct Line {
    int number = 0;
    std::string text;  // without the comment
    std::vector<Token> words;
};

// Words are split at spaces and tabs, and a column is the byte offset plus one: in "  taxi A" the
// words stand at columns 3 and 8.
Line cut(int number, std::string text) {
    Line l;
    l.number = number;
    // A file with CRLF line ends leaves a '\r' here, which would otherwise stick to the last word.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // The comment goes before the words are cut, so a line holding nothing else counts as blank.
    // The cut applies to text values as well: a title ends at its first "//".
    if (size_t c = text.find("//"); c != std::string::npos) text.resize(c);
    l.text = text;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        l.words.push_back({text.substr(start, i - start), {number, static_cast<int>(start) + 1}});
    }
    return l;
}

// One parse of one source. The handlers rely on the map being complete and checked before they
// run, which read sees to. The source is held by reference and must outlive the reader, and read
// moves the level out, so a reader serves for one call.
class Reader {
public:
    explicit Reader(const eng::scene::SourceText& src) : src_(src) { level_.label = src.label; }

    Level read() {
        // placements_ keeps pointers into this local vector. It is complete before the first
        // pointer is taken and lives until the last one is used, so none of them dangles while the
        // lines are handled.
        std::vector<Line> lines;
        size_t start = 0;
        int number = 1;
        // The text "a\n" gives two lines, the second empty; "a" gives one, since start then moves
        // past the end. An empty text still gives one empty line.
        while (start <= src_.text.size()) {
            size_t end = src_.text.find('\n', start);
            if (end == std::string::npos) end = src_.text.size();
            lines.push_back(cut(number++, src_.text.substr(start, end - start)));
            start = end + 1;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.words.empty()) continue;
            const std::string& key = l.words[0].text;
            // readMap returns the index of the blank line that ended the map, or the line count at
            // the end of the text; the loop's own ++i goes on from there.
            if (key == "map") i = readMap(lines, i);
            else placements_.push_back(&l);
        }
        // The width stays 0 until a row has been read, so it doubles as the sign that there is a
        // map.
        if (level_.width == 0) fail({1, 1}, "the level has no map (a line \"map\" followed by its rows)");
        // The order matters: a mark holds a placeholder tile until this call, checkRaised must see
        // the final tiles, and the placements below look up both marks and tiles.
        resolveMarks();
        checkRaised();
        for (const Line* l : placements_) readLine(*l);
        checkWhole();
        // level_ is a member, so a plain return would copy it.
        return std::move(level_);
    }

private:
    // Throws without exception, so a function with a result, such as choose, can end on this call.
    [[noreturn]] void fail(Pos at, const std::string& message) const {
        throw DataException({src_.label, "line " + std::to_string(at.line) + ", column " + std::to_string(at.column),
                             message});
    }

    // --- the map ------------------------------------------------------------------------------

    size_t readMap(const std::vector<Line>& lines, size_t i) {
        // The header word stands alone on its line. Errors about the map as a whole point back at
        // it, errors about a row or a cell at their own place.
        const Line& head = lines[i];
        if (level_.width != 0) fail(head.words[0].at, "a second map: a level has one");
        if (head.words.size() > 1) fail(head.words[1].at, "the map's rows start on the next line");
        size_t r = i + 1;
        // The first line without words ends the map. A comment on a line of its own between two
        // rows does so too, and the rows after it would then be handled as ordinary lines.
        for (; r < lines.size() && !lines[r].words.empty(); ++r) {
            const Line& l = lines[r];
            if (l.words.size() > 1) fail(l.words[1].at, "a map row cannot hold spaces; every cell is one character");
            const Token& row = l.words[0];
            const int w = static_cast<int>(row.text.size());
            // The height is 0 for the first row only; that row sets the width the others must
            // match.
            if (level_.height == 0) {
                if (w < kMinSide || w > kMaxSide)
                    fail(row.at, "a map is " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                                     " cells wide; this row has " + std::to_string(w));
                level_.width = w;
            } else if (w != level_.width) {
                // Points at the first surplus cell, or just past the end of a short row. With a
                // width of 10 and rows starting at column 1, a row of 12 is reported at column 11
                // and a row of 7 at column 8.
                fail({row.at.line, row.at.column + std::min(w, level_.width)},
                     "this row is " + std::to_string(w) + " cells wide, the first one " + std::to_string(level_.width));
            }
            // Tested before the row is counted, so 64 rows pass and the 65th fails.
            if (level_.height == kMaxSide) fail(row.at, "a map is at most " + std::to_string(kMaxSide) + " rows high");
            // One entry per map row; cellPos adds a cell's column to it to find the character in
            // the file.
            rowAt_.push_back(row.at);
            for (int c = 0; c < w; ++c) {
                const char ch = row.text[static_cast<size_t>(c)];
                const Pos at{row.at.line, row.at.column + c};
                if (auto t = tileOf(ch)) {
                    level_.tiles.push_back(*t);
                } else if (isMarkChar(ch)) {
                    // A mark must be unique because spot looks it up by its character alone and
                    // takes the first match.
                    for (const auto& [m, cell] : level_.marks)
                        if (m == ch)
                            fail(at, std::string("mark '") + ch + "' is already at " + cellText(cell) +
                                         "; each mark stands once");
                    // The height grows after the row is done, so here it is the index of the
                    // current row, counted from 0.
                    level_.marks.push_back({ch, {c, level_.height}});
                    level_.tiles.push_back(Tile::Street);  // settled once the whole map is read
                } else {
                    fail(at, std::string("unknown tile '") + ch + "': use " + legend());
                }
            }
            ++level_.height;
        }
        if (level_.height < kMinSide)
            fail(head.words[0].at, "a map needs at least " + std::to_string(kMinSide) + " rows, ended by a blank line");
        return r;
    }

    /// A mark stands on a street; it takes the kind of the street it is part of.
    void resolveMarks() {
        for (const auto& mark : level_.marks) {
            const Cell cell = mark.second;  // a copy: lambdas cannot capture structured bindings in clang 14
            // The kind of a neighbouring cell, or nothing beyond the map's edge and for another
            // mark, whose own tile may still be the placeholder.
            const auto kind = [&](int dc, int dr) {
                const Cell n{cell.col + dc, cell.row + dr};
                return level_.inside(n) && !isMark(n) ? std::optional<Tile>(level_.at(n)) : std::nullopt;
            };
            Tile t = Tile::Street;
            // West and east are looked at first, then north and south. A bridge needs bridge on
            // both sides. Narrow needs it on one side and no plain street on the other: narrow,
            // mark, building gives narrow, while narrow, mark, street stays a street unless the
            // other pair decides differently. A bridge on either axis wins over narrow. Ramps and
            // decks pass nothing on, so a mark beside them is ground level.
            for (auto [a, b] : {std::pair{kind(-1, 0), kind(1, 0)}, std::pair{kind(0, -1), kind(0, 1)}}) {
                if (a == Tile::Bridge && b == Tile::Bridge) t = Tile::Bridge;
                else if ((a == Tile::Narrow || b == Tile::Narrow) && a != Tile::Street && b != Tile::Street && t == Tile::Street)
                    t = Tile::Narrow;
            }
            // Tiles are stored row by row: in a map 10 cells wide, column 3 of row 2, both counted
            // from 0, is index 23.
            level_.tiles[static_cast<size_t>(cell.row * level_.width + cell.col)] = t;
        }
    }

    /// Where a cell's character stands in the file.
    Pos cellPos(Cell c) const { return {rowAt_[static_cast<size_t>(c.row)].line, rowAt_[static_cast<size_t>(c.row)].column + c.col}; }

    /// A ramp is a straight piece of street between a street on the ground at its foot and a
    /// raised deck at its top; a deck runs straight and meets other streets only through ramps.
    void checkRaised() const {
        // Beyond the edge the result is empty, which compares unequal to any tile, so the tests
        // below need no bounds check of their own.
        const auto tileAt = [&](Cell c) { return level_.inside(c) ? std::optional<Tile>(level_.at(c)) : std::nullopt; };
        const auto street = [&](Cell c) { return level_.streetAt(c); };
        for (int r = 0; r < level_.height; ++r)
            for (int c = 0; c < level_.width; ++c) {
                const Cell cell{c, r};
                const Tile t = level_.at(cell);
                if (!isRaised(t)) continue;
                const Cell w{c - 1, r}, e{c + 1, r}, n{c, r - 1}, s{c, r + 1};
                // Neighbouring ramps and decks count as street here, so a chain of raised cells
                // gives its direction just as ground streets do.
                const bool alongX = street(w) || street(e), alongZ = street(n) || street(s);
                const std::string what = std::string(t == Tile::Ramp ? "ramp " : "raised deck ") + cellText(cell);
                if (alongX && alongZ)
                    fail(cellPos(cell), what + " has streets both along and across it; " +
                                            (t == Tile::Ramp ? "a ramp" : "a deck") + " runs straight");
                // Only one axis can have streets at this point. With none at all the choice falls
                // on north and south, and a ramp then fails the test for its two ends.
                const Cell a = alongX ? w : n, b = alongX ? e : s;
                const auto ta = tileAt(a), tb = tileAt(b);
                if (t == Tile::Deck) {
                    // Beside a deck there may be another deck, a ramp or no street at all; a
                    // ground street touching it directly is refused.
                    for (const Cell& end : {a, b})
                        if (street(end) && !isRaised(level_.at(end)))
                            fail(cellPos(end), "the street at " + cellText(end) + " meets " + what +
                                                   " without a ramp ('^') between them");
                    continue;
                }
                const bool deckA = ta == Tile::Deck, deckB = tb == Tile::Deck;
                const bool groundA = street(a) && !isRaised(level_.at(a)), groundB = street(b) && !isRaised(level_.at(b));
                // Either direction will do, but each end must be the right kind: street, ramp,
                // deck passes. Two ramps in a row fail, because the lower one has no deck next to
                // it, so a ramp is one cell long.
                if (!((deckA && groundB) || (deckB && groundA)))
                    fail(cellPos(cell), what + " must lead from a street on the ground up to a raised deck ('-'), one at each end");
            }
    }

    // Compares cells, not characters, and works before the marks have their final tiles.
    bool isMark(Cell c) const {
        return std::any_of(level_.marks.begin(), level_.marks.end(), [&](const auto& m) { return m.second == c; });
    }

    // Cells count from 0 in the code and from 1 in the file and its messages: column 0, row 2
    // prints as "1,3".
    static std::string cellText(Cell c) { return std::to_string(c.col + 1) + "," + std::to_string(c.row + 1); }

    // --- header and placements ----------------------------------------------------------------

    using Handler = void (Reader::*)(const Line&);

    void readLine(const Line& l) {
        // Built on the first call and shared by later readers. Several first words lead to things,
        // which reads the kind back from the line, so a new kind of that sort needs an entry here
        // and perhaps a pavement rule there.
        static const std::map<std::string, Handler> handlers = {
            {"title", &Reader::title},          {"objective", &Reader::objective},
            {"district", &Reader::district},    {"lighting", &Reader::lighting},
            {"time", &Reader::time},            {"final", &Reader::finalLevel},
            {"taxi", &Reader::taxi},
            {"group", &Reader::group},          {"finish", &Reader::finish},
            {"traffic", &Reader::traffic},      {"zone", &Reader::zone},
            {"checkpoints", &Reader::checkpoints}, {"helicopter", &Reader::helicopter},
            {"prop", &Reader::prop},            {"hazard", &Reader::things},
            {"pickup", &Reader::things},        {"football", &Reader::things},
            {"bottle", &Reader::things},        {"barrier", &Reader::things},
            {"pedestrian", &Reader::things},    {"bystander", &Reader::things},
            {"bollard", &Reader::things},
            {"pond", &Reader::pond},            {"oneway", &Reader::oneway},
            {"lights", &Reader::lights},        {"closure", &Reader::closure},
        };
        const Token& key = l.words[0];
        auto h = handlers.find(key.text);
        if (h == handlers.end()) {
            std::string known;
            // A std::map keeps its keys sorted, so the message lists them alphabetically. "map" is
            // put in front by hand, since read deals with it outside this table.
            for (const auto& [k, _] : handlers) known += (known.empty() ? "" : ", ") + k;
            fail(key.at, "unknown line \"" + key.text + "\"; a line starts with map, " + known);
        }
        (this->*h->second)(l);
    }

    /// The text after the first word, as written.
    std::string rest(const Line& l) const {
        // The error points just past the end of the text, where the value is missing.
        if (l.words.size() < 2) fail({l.number, static_cast<int>(l.text.size()) + 1}, "\"" + l.words[0].text + "\" needs a value");
        // Taken from the text rather than joined from the words, so repeated spaces inside a title
        // survive as written. Columns count from 1, hence the - 1.
        std::string s = l.text.substr(static_cast<size_t>(l.words[1].at.column - 1));
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        return s;
    }

    // For lines that may stand once in a level. The first word is the key, so one shared list
    // serves all the handlers that call this.
    void once(const Line& l, std::vector<std::string>& seen) {
        const Token& key = l.words[0];
        if (std::find(seen.begin(), seen.end(), key.text) != seen.end()) fail(key.at, "\"" + key.text + "\" is given twice");
        seen.push_back(key.text);
    }

    void title(const Line& l) {
        once(l, seen_);
        level_.title = rest(l);
    }
    void objective(const Line& l) {
        // Several objective lines make one text, one line each.
        if (!level_.objective.empty()) level_.objective += "\n";
        // Uses no once check, unlike title, because repeated lines are added to the text in the
        // order of the file.
        level_.objective += rest(l);
    }
    void district(const Line& l) {
        once(l, seen_);
        level_.district = choose<District>(l, 1, {{"downtown", District::Downtown}, {"harbour", District::Harbour},
                                                  {"suburb", District::Suburb}});
        endAt(l, 2);
    }
    void lighting(const Line& l) {
        once(l, seen_);
        level_.lighting = choose<Lighting>(l, 1, {{"day", Lighting::Day}, {"dusk", Lighting::Dusk}});
        endAt(l, 2);
    }
    void time(const Line& l) {
        once(l, seen_);
        level_.timeLimit = number(word(l, 1, "seconds"), 0, 3600);
        endAt(l, 2);
    }

    void finalLevel(const Line& l) {
        once(l, seen_);
        level_.finalLevel = true;
        endAt(l, 1);
    }

    void taxi(const Line& l) {
        once(l, seen_);
        level_.taxi = spot(word(l, 1, "where the taxi starts"), "the taxi", Need::Street);
        // With no direction given, a street cell to the north or south makes the taxi face north;
        // otherwise it faces east.
        if (l.words.size() > 2)
            level_.facing = choose<Facing>(l, 2, {{"north", Facing::North}, {"east", Facing::East},
                                                 {"south", Facing::South}, {"west", Facing::West}});
        else
            level_.facing = level_.streetAt({level_.taxi.cell.col, level_.taxi.cell.row - 1}) ||
                                    level_.streetAt({level_.taxi.cell.col, level_.taxi.cell.row + 1})
                                ? Facing::North
                                : Facing::East;
        endAt(l, 3);
        // The cell ahead must be street, whether the direction was written or chosen by default.
        // At the top end of a north-south street the default is north, which has no street ahead,
        // so such a line must say "south".
        const auto [dc, dr] = kSteps[static_cast<int>(level_.facing)];
        if (!level_.streetAt({level_.taxi.cell.col + dc, level_.taxi.cell.row + dr}))
            fail(l.words.size() > 2 ? l.words[2].at : l.words[1].at, "the taxi would start facing the kerb: no street ahead of it");
        haveTaxi_ = true;
    }

    void group(const Line& l) {
        Group g;
        size_t i = 1;  // the word being read; a side after a stop is read with it
        g.pickup = spot(word(l, i, "the pickup"), "pickup", Need::Street);
        // When a side follows, sideAfter moves i onto it, so the next ++i lands on an unread word
        // either way. In "group A east -> B" i goes 1, 2, 3, 4.
        sideAfter(l, i, g.pickup);
        const Token& arrow = word(l, ++i, "\"->\" and the destination");
        if (arrow.text != "->") fail(arrow.at, "expected \"->\" between the pickup and the destination");
        g.destination = spot(word(l, ++i, "the destination"), "destination", Need::Street);
        sideAfter(l, i, g.destination);
        ++i;
        // Compared by cell, so two points in one cell are refused even when their decimals differ.
        if (g.destination.cell == g.pickup.cell) fail(g.destination.at, "the destination is the pickup itself");
        while (i < l.words.size()) {
            const Token& opt = l.words[i];
            if (opt.text == "walkers") g.walkers = number(word(l, i + 1, "how many"), 1, kMaxWalkers);
            else fail(opt.at, "unknown group option \"" + opt.text + "\" (walkers N)");
            // An option is a pair of words, its name and its value.
            i += 2;
        }
        // The pickup needs pavement in any case, as passengers wait there; the destination needs
        // it only when the line names a side for it.
        needPavement(g.pickup, "pickup");
        if (g.destination.side) needPavement(g.destination, "destination");
        straightStretch(g.pickup, "pickup");
        straightStretch(g.destination, "destination");
        level_.groups.push_back(g);
    }

    void finish(const Line& l) {
        once(l, seen_);
        level_.finish = spot(word(l, 1, "where the finish is"), "the finish", Need::Street);
        endAt(l, 2);
        haveFinish_ = true;
    }

    void traffic(const Line& l) {
        Circuit c;
        // The start of the line, for errors about the loop as a whole rather than about one
        // corner.
        c.at = l.words[0].at;
        bool options = false;
        for (size_t i = 1; i < l.words.size(); ++i) {
            const Token& t = l.words[i];
            if (t.text == "cars") {
                c.cars = number(word(l, ++i, "how many cars"), 1, kMaxCars);
            } else if (t.text == "speed") {
                c.speed = static_cast<float>(number(word(l, ++i, "metres a second"), 2, 20));
            } else if (t.text == "trucks") {
                // Every other car a truck; "trucks N": only the first N of those.
                c.trucks = kMaxCars;
                // The count is optional, so the next word is taken only when it starts with a
                // digit: "trucks 2" reads the 2, while "trucks speed 8" leaves speed for the next
                // round of the loop.
                if (i + 1 < l.words.size() && std::isdigit(static_cast<unsigned char>(l.words[i + 1].text[0])))
                    c.trucks = number(l.words[++i], 1, kMaxCars / 2);
            } else {
                // Any word that is not an option name is taken as a corner, so a misspelt option
                // after a valid one ends up with this message.
                if (options) fail(t.at, "the corners come first, then the options (cars N, speed S, trucks [N])");
                c.corners.push_back(spot(t, "traffic corner", Need::Street));
                continue;
            }
            // Corners skip this by their continue; the flag turns true at the first option and
            // closes the list of corners.
            options = true;
        }
        if (c.corners.size() < 2) fail(c.at, "a traffic loop needs at least two corners");
        // The modulo closes the loop: three corners give the legs 0 to 1, 1 to 2 and 2 to 0, and
        // two corners give a run there and back.
        for (size_t k = 0; k < c.corners.size(); ++k) checkLeg(c.corners[k], c.corners[(k + 1) % c.corners.size()]);
        level_.traffic.push_back(std::move(c));
    }

    void zone(const Line& l) {
        Zone z;
        const Token& kind = word(l, 1, "speedup or speeddown");
        if (kind.text == "speedup") z.up = true;
        else if (kind.text != "speeddown") fail(kind.at, "a zone is speedup or speeddown");
        // Zones may cover any tile, raised ones and buildings included, so they are checked
        // against the map's edge alone.
        z.from = spot(word(l, 2, "a corner of the zone"), "zone corner", Need::Any);
        // A single corner makes a zone of one cell. Two corners are kept in the order given, not
        // sorted.
        z.to = l.words.size() > 3 ? spot(l.words[3], "zone corner", Need::Any) : z.from;
        endAt(l, 4);
        level_.zones.push_back(z);
    }

    void checkpoints(const Line& l) {
        once(l, seen_);
        // Called for its error alone: without it a bare "checkpoints" would pass, since the loop
        // has nothing to do.
        word(l, 1, "the checkpoints in driving order");
        for (size_t i = 1; i < l.words.size(); ++i) level_.checkpoints.push_back(spot(l.words[i], "checkpoint", Need::Street));
    }

    void helicopter(const Line& l) {
        // "helicopter": the level opens with the intro over the taxi's start; "helicopter
        // overhead": one circles over the city all level long.
        if (l.words.size() > 1) {
            if (l.words[1].text != "overhead") fail(l.words[1].at, "\"helicopter\" takes nothing, or \"overhead\" for one circling the city");
            // The flag is its own guard against repeats, and this branch returns before once. A
            // level can therefore have both "helicopter" and "helicopter overhead", in either
            // order.
            if (level_.helicopterOverhead) fail(l.words[0].at, "\"helicopter overhead\" is given twice");
            level_.helicopterOverhead = true;
            endAt(l, 2);
            return;
        }
        once(l, seen_);
        level_.helicopter = true;
    }

    void pond(const Line& l) {
        Pond p;
        p.from = spot(word(l, 1, "a corner of the pond"), "pond corner", Need::Any);
        p.to = l.words.size() > 2 ? spot(l.words[2], "pond corner", Need::Any) : p.from;
        endAt(l, 3);
        // The minimum and maximum let the two corners come in any order: 5,2 and 3,4 cover columns
        // 3 to 5 and rows 2 to 4, nine cells.
        for (int r = std::min(p.from.cell.row, p.to.cell.row); r <= std::max(p.from.cell.row, p.to.cell.row); ++r)
            for (int c = std::min(p.from.cell.col, p.to.cell.col); c <= std::max(p.from.cell.col, p.to.cell.col); ++c)
                if (const Tile t = level_.at({c, r}); t == Tile::Building || t == Tile::Water || isRaised(t))
                    fail(p.to.at, "the pond would cover " + cellText({c, r}) + ", " + tileName(t) + " ('" + static_cast<char>(t) +
                                      "'); a pond lies on streets and open ground");
        level_.ponds.push_back(p);
    }

    void oneway(const Line& l) {
        OneWay o;
        o.from = spot(word(l, 1, "where the car starts"), "one-way car", Need::Street);
        o.to = spot(word(l, 2, "where it parks"), "car park", Need::Street);
        endAt(l, 3);
        // The same rules as for a traffic leg: one row or column, on ground street all the way.
        // The last argument changes only the wording of the errors.
        checkLeg(o.from, o.to, "one-way run");
        level_.oneWays.push_back(o);
    }

    /// Traffic light poles at two corners of each crossing named.
    void lights(const Line& l) {
        word(l, 1, "the crossings");
        // The second member is left empty for lights; among the things it is filled for props
        // alone, with their kind.
        for (size_t i = 1; i < l.words.size(); ++i) level_.things.push_back({"lights", "", spot(l.words[i], "traffic lights", Need::Street)});
    }

    /// A lane closed at the kerb: blinking road blocks between two bollards.
    void closure(const Line& l) {
        word(l, 1, "where the lane is closed");
        for (size_t i = 1; i < l.words.size(); ++i) {
            Spot s = spot(l.words[i], "lane closure", Need::Street);
            // May step i over a side word, so one line can hold several closures, each with or
            // without a side: "closure A north B" gives two.
            sideAfter(l, i, s);
            straightStretch(s, "lane closure");
            needPavement(s, "lane closure");  // the road works stand against its kerb
            level_.things.push_back({"closure", "", s});
        }
    }

    void prop(const Line& l) {
        static constexpr const char* kinds[] = {"speed10",  "speed20", "barrier2", "billboard3", "folding1",
                                                "billboard2", "billboard1", "folding5", "Cart1", "bench1",
                                                "booth2",   "booth1",  "warning",  "detour"};
        const Token& kind = word(l, 1, "the prop's kind");
        // An unknown kind is refused while its place in the file is still at hand, and the message
        // lists the accepted names.
        if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind.text == k; })) {
            std::string list;
            for (const char* k : kinds) list += (list.empty() ? "" : ", ") + std::string(k);
            fail(kind.at, "unknown prop \"" + kind.text + "\": one of " + list);
        }
        word(l, 2, "where it stands");
        for (size_t i = 2; i < l.words.size(); ++i) {
            Spot s = spot(l.words[i], "prop", Need::Street);
            sideAfter(l, i, s);
            // Stored first and checked after. That does no harm, as a failed check throws and the
            // unfinished level goes with the reader.
            level_.things.push_back({"prop", kind.text, s});
            needPavement(level_.things.back().spot, "prop");  // props stand on it, at the kerb
        }
    }

    /// hazard, pickup, football, bottle, barrier, bollard, pedestrian, bystander: one or more
    /// spots. Those that stand on the pavement beside their street need one.
    void things(const Line& l) {
        // The line's first word becomes the kind of every thing on it and also decides which rules
        // apply below.
        const std::string& kind = l.words[0].text;
        word(l, 1, "where it stands");
        // Bystanders may stand on open ground such as a park or plaza, or on a ground-level
        // street; the other kinds need a street.
        const Need need = kind == "bystander" ? Need::Ground : Need::Street;
        for (size_t i = 1; i < l.words.size(); ++i) {
            Spot s = spot(l.words[i], kind, need);
            if (kind != "bystander" && kind != "pickup") sideAfter(l, i, s);  // coins lie mid-street
            level_.things.push_back({kind, "", s});
            // Footballs, bottles and pickups may lie on a street with no pavement, and bystanders
            // are placed directly.
            if (kind == "barrier" || kind == "bollard" || kind == "pedestrian" || kind == "hazard")
                needPavement(level_.things.back().spot, kind.c_str());
        }
    }

    // --- values -------------------------------------------------------------------------------

    const Token& word(const Line& l, size_t i, const std::string& what) const {
        // The checked way to reach a required word. A missing one is reported one blank after the
        // last word: for "taxi" at column 1 that is column 6. Lines without words are not passed
        // on by read, so back() has something to return.
        if (i >= l.words.size()) {
            const Token& last = l.words.back();
            fail({l.number, last.at.column + static_cast<int>(last.text.size()) + 1},
                 "\"" + l.words[0].text + "\" needs " + what);
        }
        return l.words[i];
    }

    void endAt(const Line& l, size_t n) const {
        // n counts the words allowed, the first one included.
        if (l.words.size() > n) fail(l.words[n].at, "unexpected \"" + l.words[n].text + "\"");
    }

    // Returns the value paired with the matching word. The names passed over are collected on the
    // way, so a failed search already has its list for the message.
    template <class T>
    T choose(const Line& l, size_t i, std::initializer_list<std::pair<const char*, T>> options) const {
        const Token& t = word(l, i, "a value");
        std::string list;
        for (const auto& [name, value] : options) {
            if (t.text == name) return value;
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        fail(t.at, "\"" + t.text + "\" is not one of " + list);
    }

    int number(const Token& t, int lo, int hi) const {
        int v = 0;
        // from_chars skips no blanks and takes no plus sign, and p must reach the end of the word,
        // so "3x" and "+3" fail like "abc". A number too big for an int sets ec and gets the same
        // message.
        auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
        if (ec != std::errc() || p != t.text.data() + t.text.size())
            fail(t.at, "expected a whole number, not \"" + t.text + "\"");
        if (v < lo || v > hi) fail(t.at, std::to_string(v) + " is out of range " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    }

    // Street means a street on the ground. Ground means any cell but water, buildings, ramps and
    // decks. Any means every cell of the map, raised ones included.
    enum class Need { Street, Ground, Any };

    Spot spot(const Token& t, const std::string& what, Need need) const {
        Spot s;
        s.at = t.at;
        s.text = t.text;
        // The comma decides between a point and a mark, and it is looked for first. A point may
        // name any cell, including one that holds a mark.
        if (size_t comma = t.text.find(','); comma != std::string::npos) {
            float c = 0, r = 0;
            const char* b = t.text.data();
            const char* e = b + t.text.size();
            // The fixed format takes no exponent, and both halves must be used up completely, so
            // "3," and "3,4,5" are refused. from_chars does accept "inf" and "nan", which the
            // isfinite tests catch; the limit of 1000 keeps the later casts to int in range.
            auto [pc, ec1] = std::from_chars(b, b + comma, c, std::chars_format::fixed);
            auto [pr, ec2] = std::from_chars(b + comma + 1, e, r, std::chars_format::fixed);
            if (ec1 != std::errc() || ec2 != std::errc() || pc != b + comma || pr != e || !std::isfinite(c) ||
                !std::isfinite(r) || std::fabs(c) > 1000 || std::fabs(r) > 1000)
                fail(t.at, "\"" + t.text + "\" is neither a mark nor COLUMN,ROW");
            // The cell holding the point; decimals say where in it (half-way rounds up the map).
            s.cell = {static_cast<int>(std::floor(c - 0.5f)), static_cast<int>(std::floor(r - 0.5f))};
            // The offset from the cell's centre, from -0.5 up to but not including 0.5. For 3.7,
            // floor(3.2) gives column 3 and dc is 3.7 - 1 - 3 = -0.3; a plain 3 gives column 2 and
            // dc 0.
            s.dc = c - 1 - static_cast<float>(s.cell.col);
            s.dr = r - 1 - static_cast<float>(s.cell.row);
            if (!level_.inside(s.cell))
                fail(t.at, what + " " + t.text + " is off the map (" + std::to_string(level_.width) + " x " +
                               std::to_string(level_.height) + " cells, counted from 1,1 at the top-left)");
        } else if (t.text == "north" || t.text == "east" || t.text == "south" || t.text == "west") {
            // Caught apart from other bad words because a side may stand after some spots but not
            // after this one.
            fail(t.at, "\"" + t.text + "\" is a side of the street, not a spot: a side follows the spot it belongs to, and " +
                           what + " takes none");
        } else if (t.text.size() == 1 && isMarkChar(t.text[0])) {
            auto m = std::find_if(level_.marks.begin(), level_.marks.end(), [&](const auto& p) { return p.first == t.text[0]; });
            if (m == level_.marks.end()) fail(t.at, "no mark '" + t.text + "' in the map");
            s.cell = m->second;
        } else {
            fail(t.at, "\"" + t.text + "\" is neither a mark (one letter or digit) nor COLUMN,ROW");
        }
        const Tile tile = level_.at(s.cell);
        // A test of its own, since isStreet counts ramps and decks as streets and would let them
        // through below.
        if (need != Need::Any && isRaised(tile))
            fail(t.at, what + " " + t.text + " is on " + tileName(tile) + "; place it on a street on the ground");
        const bool ok = need == Need::Any || (need == Need::Street ? isStreet(tile) : tile != Tile::Water && tile != Tile::Building);
        if (!ok)
            fail(t.at, what + " " + t.text + " is on " + tileName(tile) + " ('" + static_cast<char>(tile) + "'); it must be on " +
                           (need == Need::Street ? "a street" : "open ground"));
        return s;
    }

    /// Passengers wait on the pavement beside their pickup, road works stand on it.
    void needPavement(const Spot& s, const char* what) const {
        // A named side must itself have the pavement; without one, any of the four neighbours will
        // do. Diagonal cells do not count.
        if (s.side) {
            const auto [dc, dr] = kSteps[static_cast<int>(*s.side)];
            const Cell n{s.cell.col + dc, s.cell.row + dr};
            if (!level_.inside(n) || !isPavement(level_.at(n)))
                fail(s.at, std::string(what) + " " + s.text + ": its " + sideName(*s.side) + " side is no pavement (" +
                               (level_.inside(n) ? tileName(level_.at(n)) : "the map's edge") + ")");
            return;
        }
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const Cell n{s.cell.col + dc, s.cell.row + dr};
            if (level_.inside(n) && isPavement(level_.at(n))) return;
        }
        fail(s.at, std::string(what) + " " + s.text + " has no pavement beside it");
    }

    // Column and row steps indexed by Facing, so this table and the names in sideName must keep
    // the order of the enum. Rows grow downwards, which makes north -1.
    static constexpr int kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // north, east, south, west
    static const char* sideName(Facing f) {
        static constexpr const char* names[] = {"north", "east", "south", "west"};
        return names[static_cast<int>(f)];
    }

    /// The side of the street a spot stands on, when the word after it names one: it must be
    /// across the street, not along it.
    void sideAfter(const Line& l, size_t& i, Spot& s) const {
        // With no next word, or one that is not a side, both i and s stay as they are and the
        // caller reads that word itself.
        if (i + 1 >= l.words.size()) return;
        const Token& t = l.words[i + 1];
        static constexpr std::pair<const char*, Facing> sides[] = {
            {"north", Facing::North}, {"east", Facing::East}, {"south", Facing::South}, {"west", Facing::West}};
        for (const auto& [name, f] : sides) {
            if (t.text != name) continue;
            const auto [dc, dr] = kSteps[static_cast<int>(f)];
            // On an east-west street, north and south can be sides, while east and west are more
            // street and are refused. The map's edge is refused too, as it has no cell to stand
            // on.
            if (level_.streetAt({s.cell.col + dc, s.cell.row + dr}) || !level_.inside({s.cell.col + dc, s.cell.row + dr}))
                fail(t.at, std::string("the ") + name + " of " + s.text + " is " +
                               (level_.inside({s.cell.col + dc, s.cell.row + dr}) ? "more street" : "the map's edge") +
                               "; a side is across the street, towards its pavement");
            s.side = f;
            // Leaves i on the side word, not past it; the callers step on themselves.
            ++i;
            return;
        }
    }

    /// Stops stand on a straight stretch of street, so the taxi arrives along it and drives on
    /// ahead: at a crossing, a corner or a dead end it may stop facing the kerb.
    void straightStretch(const Spot& s, const char* what) const {
        // One axis must have street at both ends and the other at neither. A crossing, a bend and
        // a dead end each break this for both axes.
        const auto st = [&](int dc, int dr) { return level_.streetAt({s.cell.col + dc, s.cell.row + dr}); };
        const bool alongX = st(-1, 0) && st(1, 0) && !st(0, -1) && !st(0, 1);
        const bool alongZ = st(0, -1) && st(0, 1) && !st(-1, 0) && !st(1, 0);
        if (!alongX && !alongZ)
            fail(s.at, std::string(what) + " " + s.text +
                           " is at a crossing, a corner or a dead end; put stops on a straight stretch of street");
    }

    void checkLeg(const Spot& a, const Spot& b, const std::string& leg = "traffic leg") const {
        // The default name of the leg also selects the wording here, so changing that text means
        // changing it in both places.
        if (a.cell == b.cell) fail(b.at, leg == "traffic leg" ? "two traffic corners in a row on one cell" : "the " + leg + " ends where it starts");
        if (a.cell.col != b.cell.col && a.cell.row != b.cell.row)
            fail(b.at, "the " + leg + " " + a.text + " -> " + b.text + " must run along one street (same row or column)");
        // The sign of the difference: from column 7 to column 3 dc is -1. The check above leaves
        // one of dc and dr at 0, so the walk below is sure to arrive at b.
        const int dc = (b.cell.col > a.cell.col) - (b.cell.col < a.cell.col);
        const int dr = (b.cell.row > a.cell.row) - (b.cell.row < a.cell.row);
        // The last cell is not visited. The callers' spots were read with Need::Street, which has
        // already put it on a ground street.
        for (Cell c = a.cell; !(c == b.cell); c = {c.col + dc, c.row + dr}) {
            if (level_.streetAt(c) && isRaised(level_.at(c)))
                fail(b.at, "the " + leg + " " + a.text + " -> " + b.text + " climbs " + tileName(level_.at(c)) + " at " + cellText(c) +
                               "; cars keep to the ground");
            if (!level_.streetAt(c))
                fail(b.at, "the " + leg + " " + a.text + " -> " + b.text + " leaves the street at " + cellText(c) + " (" +
                               tileName(level_.at(c)) + ")");
        }
    }

    // --- the whole level ----------------------------------------------------------------------

    void checkWhole() {
        // What is absent has no place of its own, so these errors point at the last line: the
        // number of newlines plus one.
        const Pos end{static_cast<int>(std::count(src_.text.begin(), src_.text.end(), '\n')) + 1, 1};
        if (!haveTaxi_) fail(end, "the level has no taxi (taxi MARK [north|east|south|west])");
        if (level_.groups.empty()) fail(end, "the level has no passenger group (group PICKUP -> DESTINATION)");
        if (!haveFinish_) fail(end, "the level has no finish (finish MARK)");
        // An empty path means that no street leads there. A stop in the taxi's own cell passes, as
        // its path is that one cell.
        const auto reach = [&](const Spot& s, const std::string& what) {
            if (streetPath(level_, level_.taxi.cell, s.cell).empty())
                fail(s.at, "no street from the taxi at " + level_.taxi.text + " reaches " + what + " " + s.text);
        };
        for (const Group& g : level_.groups) {
            reach(g.pickup, "pickup");
            reach(g.destination, "destination");
        }
        reach(level_.finish, "the finish");
        // Passengers leaving the taxi walk off towards the road works.
        if (std::none_of(level_.things.begin(), level_.things.end(), [](const Thing& t) { return t.kind == "barrier"; }))
            fail(end, "the level has no road works (barrier MARK): passengers leaving the taxi walk towards them");
        // Checkpoints are each tested from the taxi's start, not from one to the next.
        for (const Spot& s : level_.checkpoints) reach(s, "checkpoint");
    }

    const eng::scene::SourceText& src_;
    Level level_;
    // The lines with words outside the map, in file order; they are handled once the map is
    // settled.
    std::vector<const Line*> placements_;
    std::vector<Pos> rowAt_;  // where each map row starts in the file
    // First words that once has let through so far.
    std::vector<std::string> seen_;
    // Set by the taxi and finish handlers after their checks, and asked for in checkWhole.
    bool haveTaxi_ = false, haveFinish_ = false;
};

}  // namespace

// Ramps and decks count as streets, so code that must keep to the ground has to test isRaised as
// well.
bool isStreet(Tile t) { return t == Tile::Street || t == Tile::Narrow || t == Tile::Bridge || isRaised(t); }
bool isRaised(Tile t) { return t == Tile::Ramp || t == Tile::Deck; }
// The tiles that offer pavement to the street beside them, buildings included; water and the
// streets themselves do not.
bool isPavement(Tile t) { return t == Tile::Building || t == Tile::Park || t == Tile::Lawn || t == Tile::Plaza; }

const char* tileName(Tile t) {
    switch (t) {
        case Tile::Street: return "street";
        case Tile::Narrow: return "narrow street";
        case Tile::Bridge: return "bridge";
        case Tile::Water: return "water";
        case Tile::Building: return "a building";
        case Tile::Park: return "park";
        case Tile::Lawn: return "lawn";
        case Tile::Plaza: return "plaza";
        case Tile::Ramp: return "a ramp";
        case Tile::Deck: return "a raised deck";
    }
    // Reached by a value that is none of the cases above. With no default label, compilers can
    // warn when a new tile has no name here.
    return "?";
}

// The reader is a temporary; the level is moved out of it, and any mistake in the text comes out
// as a DataException.
Level parseLevel(const eng::scene::SourceText& src) { return Reader(src).read(); }

// A breadth-first search over the four neighbours, so the path found is one with the fewest cells,
// both ends included. It is empty when either end is no street or the two are not connected.
std::vector<Cell> streetPath(const Level& level, Cell from, Cell to) {
    if (!level.streetAt(from) || !level.streetAt(to)) return {};
    const size_t n = static_cast<size_t>(level.width * level.height);
    const auto index = [&](Cell c) { return static_cast<size_t>(c.row * level.width + c.col); };
    // Holds for each cell the index of the cell it was reached from, and serves as the visited
    // mark too.
    std::vector<int> previous(n, -2);  // -2 unseen, -1 the start
    std::deque<Cell> open{from};
    previous[index(from)] = -1;
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        // The way back to the start was recorded when this cell was queued, so the search can stop
        // here.
        if (c == to) break;
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const Cell next{c.col + dc, c.row + dr};
            // Cells are marked when queued, not when taken out, so none enters the queue twice.
            if (!level.streetAt(next) || previous[index(next)] != -2) continue;
            previous[index(next)] = static_cast<int>(index(c));
            open.push_back(next);
        }
    }
    if (previous[index(to)] == -2) return {};
    std::vector<Cell> out;
    // Follows the links back to the start, whose -1 ends the loop: a straight run from index 4 to
    // 6 gives 6, 5, 4 and is then reversed. In a map 10 wide, index 23 turns back into column 3,
    // row 2.
    for (int i = static_cast<int>(index(to)); i >= 0; i = previous[static_cast<size_t>(i)])
        out.push_back({i % level.width, i / level.width});
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace game::levels
