/*
 * Builds a small level in code and wires its objects into the level manager's fields.
 * startLevelScene() fills a scene before handing it to the engine, while useCodeScenes() installs
 * a loader that builds scenes by name when the engine asks for them. In both cases the scene owns
 * the objects, and a LevelScene is only a set of handles to them.
 */
#include "support/level_scene.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "game/state/contract.h"

namespace testing_support {

LevelScene::LevelScene(eng::Scene& s, bool withPanels) : scene(s) {
    eng::GameObject& cam = s.createObject("Main Camera");
    cam.setTag(std::string(game::tags::MainCamera));
    follow = &cam.addComponent<game::SmoothFollowCSharp>();
    controls = &s.createObject("Driving Controls");
    car = &s.createObject(std::string(game::names::PlayerCar));
    body = &car->addComponent<eng::RigidBody>();
    // The level has no ground, so with gravity on the car would fall.
    body->useGravity = false;
    eng::GameObject& flow = s.createObject("Level Flow");
    const auto panel = [&](const char* name, bool active) {
        eng::GameObject& p = s.createObject(name, &flow);
        p.setActive(active);
        return &p;
    };
    // Without panels these handles keep their null defaults, and the manager is given those nulls
    // below.
    if (withPanels) {
        pauseMenu = panel("Pause Panel", false);
        failedPanel = panel("Failed Panel", false);
        outsideCamera = panel("Outside Camera", false);
        loading = panel("Loading", false);
        objective = panel("Objective Dialog", true);
        complete = panel("Level Complete Panel", false);
        nextButton = &s.createObject("Next", complete);
    }
    // Added last, as a scene file sets its fields before the scene starts.
    manager = &flow.addComponent<game::FreeModeGameManager>();
    manager->pauseMenu = pauseMenu;
    manager->gameoverpanel = failedPanel;
    manager->OutSideCamera = outsideCamera;
    manager->Loading = loading;
    manager->controls = controls;
    manager->objectivedialoge = objective;
    manager->nextbtn = nextButton;
    manager->levelComplete = complete;
    manager->smoothFollowScript = follow;
}

LevelScene startLevelScene(eng::Engine& engine, const std::string& name, bool withPanels) {
    auto s = std::make_unique<eng::Scene>(engine, name, engine.buildIndexOf(name));
    LevelScene level(*s, withPanels);
    // Moving the unique_ptr does not move the Scene itself, so the reference and pointers in level
    // still hold.
    engine.setScene(std::move(s));
    return level;
}

void useCodeScenes(eng::Engine& engine, std::vector<std::string> loadable, std::vector<std::string>* loads) {
    std::vector<std::string> list;
    for (int i = 1; i <= game::scenes::LevelCount; ++i) list.push_back(game::scenes::level(i));
    // These follow the numbered levels, so their places in the build list come after the last
    // level's.
    for (std::string_view n : {game::scenes::GameOver, game::scenes::Mainmenu, game::scenes::GameCompleted})
        list.emplace_back(n);
    engine.setBuildList(list);
    // The loader keeps its own copy of loadable but only the pointer to loads, so that vector must
    // outlive the loader.
    engine.setSceneLoader([loadable, loads](eng::Engine& e, const std::string& name, int index) -> std::unique_ptr<eng::Scene> {
        // Recorded before the name is checked, so failed loads are in the list too.
        if (loads) loads->push_back(name);
        if (std::find(loadable.begin(), loadable.end(), name) == loadable.end()) {
            eng::log().error("scene", "content/scenes/{}.json: cannot load scene \"{}\": no such file", name, name);
            return nullptr;
        }
        auto s = std::make_unique<eng::Scene>(e, name, index);
        // The temporary is used only for its constructor, which adds the objects and panels to the
        // scene; dropping the handles leaves them there.
        if (name.rfind(game::scenes::LevelPrefix, 0) == 0) LevelScene{*s};
        return s;
    });
}

}  // namespace testing_support
