// Draws every level of the build list from above and refreshes the table of levels (a level
// written as scene JSON instead of a level file is loaded and drawn from what its scene holds):
//   taxi_level_maps [CONTENT_DIR [DOCS_DIR]]     (default: the source tree's content/ and docs/)
// writes DOCS_DIR/levels/LevelN.png and rewrites the part of DOCS_DIR/levels.md between the
// lines "<!-- levels -->" and "<!-- /levels -->". A level that does not read is reported with
// its file, line and column, and the tool exits 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/engine.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "engine/window/png_file.h"
#include "game/levels/level_file.h"
#include "game/game.h"
#include "game/levels/level_map.h"

namespace fs = std::filesystem;
using namespace game::levels;

namespace {

// A chain of two tests: a district that is neither of these reads as suburb.
const char* districtName(District d) {
    return d == District::Downtown ? "downtown" : d == District::Harbour ? "harbour" : "suburb";
}

bool endsWith(const std::string& s, const std::string& e) {
    // The length test must come first: with a shorter s the subtraction would wrap round and
    // compare would throw.
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Works on the whole text in memory. A document that cannot be opened reads as empty and so fails
// as one without the section, and on that path nothing is written.
bool replaceTable(const fs::path& doc, const std::string& table) {
    std::ifstream in(doc);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // The opening marker includes its line break, so the table starts on a line of its own. The
    // table's rows end in line breaks too, which keeps the closing marker at the start of its
    // line.
    const std::string open = "<!-- levels -->\n", close = "<!-- /levels -->";
    const size_t a = text.find(open), b = text.find(close);
    if (a == std::string::npos || b == std::string::npos || b < a) {
        std::fprintf(stderr, "level_maps: %s has no \"<!-- levels -->\" ... \"<!-- /levels -->\" section\n", doc.c_str());
        return false;
    }
    // Both markers survive, so the next run finds the section again and replaces the table instead
    // of adding a second one.
    text = text.substr(0, a + open.size()) + table + text.substr(b);
    std::ofstream out(doc, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string content = argc > 1 ? argv[1] : TAXI_CONTENT_DIR;
    // The default follows the source tree, not the first argument: with only CONTENT_DIR given,
    // the maps still go to the source tree's docs.
    const fs::path docs = argc > 2 ? fs::path(argv[2]) : fs::path(TAXI_CONTENT_DIR).parent_path() / "docs";
    eng::ContentScenes scenes;
    if (!eng::readContentScenes(content, scenes)) return 1;
    fs::create_directories(docs / "levels");
    std::string table =
        "| Level | Title | District | Light | Groups | Fares (m) | Whole drive (m) | Traffic cars | Time limit | Map |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n";
    // A level that fails clears this and the loop moves on, so one run reports the problems of all
    // levels.
    bool ok = true;
    // Quiets the engine's log on stderr; the tool's own messages go through fprintf and still
    // appear.
    eng::log().setStderr(false);
    game::registerGameTypes();
    eng::HeadlessPlatform platform;
    // The preferences live in memory, so drawing maps leaves a player's saved store alone. The
    // engine takes the platform and the store by reference, so both are declared before it and
    // destroyed after it.
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    if (!eng::installContentScenes(engine, content)) return 1;
    // Adds one line to the table. A route length of zero shows as "-" and a time limit of zero as
    // "none".
    const auto row = [&](const std::string& name, const std::string& title, const std::string& district,
                         const std::string& light, const LevelFigures& f) {
        table += "| " + name + " | " + title + " | " + district + " | " + light + " | " + std::to_string(f.groups) + " | " +
                 std::to_string(f.fareMetres) + " | " + (f.routeMetres > 0 ? std::to_string(f.routeMetres) : "-") + " | " +
                 std::to_string(f.trafficCars) + " | " + (f.timeLimit > 0 ? std::to_string(f.timeLimit) + " s" : "none") +
                 " | [map](levels/" + name + ".png) |\n";
    };
    for (const eng::SceneEntry& e : scenes.scenes) {
        // Tests the start of the name only; scenes such as menus get no map.
        if (e.name.rfind("Level", 0) != 0) continue;
        const fs::path png = docs / "levels" / (e.name + ".png");
        if (!endsWith(e.file, ".level")) {
            // Written by hand: drawn from the scene it builds.
            if (!engine.loadSceneNow(e.name)) {
                std::fprintf(stderr, "level_maps: %s does not load\n", e.name.c_str());
                ok = false;
                continue;
            }
            // Filled in by paintSceneMap while it draws, so the row can be added only after the
            // picture. A picture that cannot be written skips the row, which keeps the table from
            // listing a level whose map failed.
            LevelFigures f;
            if (!eng::writePng(png.string(), paintSceneMap(*engine.scene(), f))) {
                std::fprintf(stderr, "level_maps: cannot write %s\n", png.c_str());
                ok = false;
                continue;
            }
            row(e.name, "(scene file)", "-", "-", f);
            std::printf("%s\n", png.c_str());
            continue;
        }
        eng::scene::SourceText src;
        std::string error;
        if (!eng::scene::readContentFile(content, e.file, eng::scene::LoadLimits{}.maxFileBytes, src, error)) {
            std::fprintf(stderr, "level_maps: %s: %s\n", src.label.c_str(), error.c_str());
            ok = false;
            continue;
        }
        // A level file is drawn straight from its parsed data, without loading a scene into the
        // engine. Parse errors arrive as exceptions, caught inside the loop so that the levels
        // after this one are still drawn.
        try {
            const Level level = parseLevel(src);
            if (!eng::writePng(png.string(), paintLevelMap(level))) {
                std::fprintf(stderr, "level_maps: cannot write %s\n", png.c_str());
                ok = false;
                continue;
            }
            row(e.name, level.title, districtName(level.district), level.lighting == Lighting::Day ? "day" : "dusk",
                figuresOf(level));
            std::printf("%s\n", png.c_str());
        } catch (const eng::scene::DataException& x) {
            std::fprintf(stderr, "level_maps: %s\n", x.error().line().c_str());
            ok = false;
        }
    }
    // The table is written even after failures, without the rows of the failed levels; the exit
    // code then tells that it is incomplete.
    if (!replaceTable(docs / "levels.md", table)) return 1;
    return ok ? 0 : 1;
}
