// Arbitrary bytes through the scene loader's parse-and-build path. The input is split at NUL
// bytes: the first part is the scene file, the next ones are the templates "t0", "t1", ...
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/scene/scene_loader.h"
#include "game/game.h"

namespace {

struct Harness {
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    eng::scene::LoadLimits limits;

    Harness() {
        eng::log().setStderr(false);
        eng::log().setCapture(false);
        game::registerGameTypes();
        limits.maxObjects = 2000;  // keeps template fan-out quick; the check itself is what matters
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    const std::string input(reinterpret_cast<const char*>(data), size);
    eng::scene::MemoryTemplates templates;
    size_t start = input.find('\0');
    const std::string sceneText = input.substr(0, start);
    for (int i = 0; start != std::string::npos && i < 8; ++i) {
        const size_t end = input.find('\0', start + 1);
        templates.texts["t" + std::to_string(i)] = input.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        start = end;
    }
    auto scene = eng::buildSceneFromText(h.engine, "Fuzz", -1, {"fuzz.json", sceneText}, templates, h.limits);
    if (scene)
        for (eng::GameObject* o : scene->allObjects())
            for (const auto& c : o->components())
                for (const eng::FieldInfo& f : c->type().fields)
                    if (f.save) (void)f.save(*c).dump();
    return 0;
}
