// Arbitrary bytes as a level file: read and checked, and when it passes, built into a scene
// document. Either a DataException (a line and column) or a scene; never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/levels/level_file.h"
#include "game/levels/level_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::scene::SourceText src{"fuzz.level", std::string(reinterpret_cast<const char*>(data), size)};
    try {
        const game::levels::Level level = game::levels::parseLevel(src);
        (void)game::levels::buildLevelScene(level);
    } catch (const eng::scene::DataException&) {
    }
    return 0;
}
