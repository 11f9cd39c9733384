#pragma once
// A tiny level built in code with everything the level manager works on: the manager and its
// panels, the driving controls, the chase camera, the outside camera and the car
// "NewCar_Lighting" (a plain rigid body). Scenes loaded by name can be made of it too, so that
// the manager's scene changes can be followed without content files.
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/level/FreeModeGameManager.h"

namespace testing_support {

struct LevelScene {
    /// Builds the level into `scene`; `withPanels` false leaves every panel out.
    explicit LevelScene(eng::Scene& scene, bool withPanels = true);

    eng::Scene& scene;
    game::FreeModeGameManager* manager = nullptr;
    eng::GameObject* pauseMenu = nullptr;
    eng::GameObject* failedPanel = nullptr;
    eng::GameObject* outsideCamera = nullptr;
    eng::GameObject* loading = nullptr;
    eng::GameObject* controls = nullptr;
    eng::GameObject* objective = nullptr;
    eng::GameObject* nextButton = nullptr;
    eng::GameObject* complete = nullptr;
    game::SmoothFollowCSharp* follow = nullptr;
    eng::GameObject* car = nullptr;
    eng::RigidBody* body = nullptr;
};

/// Builds a LevelScene named `name` and makes it the current scene (so its scripts wake with
/// their fields set, as a loaded scene's do). The returned handles stay valid with the scene.
LevelScene startLevelScene(eng::Engine& engine, const std::string& name = "Level1", bool withPanels = true);

/// Makes `engine` load scenes by name from code: the build list is "Level1".."Level20",
/// "Game Over", "Mainmenu", "Game Completed"; the names in `loadable` load (a "Level..." one as
/// a LevelScene, the others empty), every other one fails with an error line, as a scene
/// without its file does. Loads are counted in `loads`.
void useCodeScenes(eng::Engine& engine, std::vector<std::string> loadable, std::vector<std::string>* loads = nullptr);

}  // namespace testing_support
