/*
 * Turns a pointer release into a button press by casting a ray each frame and comparing the struck
 * object with the two button references. A hit is passed on only in the frame that found it. One
 * button opens a web page; the other starts a coroutine that can fall back to a second scene name.
 */
#include "game/level/GameCompleted.h"

#include "engine/render/components.h"
#include "game/state/contract.h"

namespace game {

void GameCompleted::tick() {
    eng::GameObject* cameraObject = findWithTag(tags::MainCamera).get();
    const eng::Camera* camera = cameraObject ? cameraObject->getComponent<eng::Camera>().get() : nullptr;
    // A scene without a main camera raises an error here, before any ray is cast.
    if (!camera) eng::throwMissing("main camera");
    const glm::ivec2 screen = platform().screenSize();
    myRay = eng::screenPointToRay(cameraObject->position(), cameraObject->rotation(), camera->fieldOfView,
                                  eng::Vec2(screen), input().pointerPosition());
    const bool hitSomething = physics().raycast(myRay.origin, myRay.direction, hit, eng::kInfinity, ~0u);
    if (hitSomething && input().pointerUp()) buttonUpFunctions(hit);
}

void GameCompleted::buttonUpFunctions(const eng::RaycastHit& h) {
    eng::OperationScope op;
    // The extra test on the button matters when it is unset: two null pointers would compare
    // equal.
    if (h.object.get() == MainMenuButton.get() && MainMenuButton) startSequence(toMainMenu(), "buttonUpFunctions");
    if (h.object.get() == moreGamesButton.get() && moreGamesButton) platform().openUrl(std::string(links::DeveloperPage));
}

eng::Sequence GameCompleted::toMainMenu() {
    // "Main Menu" where the scene list has a scene of that name, else the main menu itself.
    const bool listed = engine().buildIndexOf(std::string(scenes::MainMenuCompleted)) >= 0;
    engine().loadScene(std::string(listed ? scenes::MainMenuCompleted : scenes::Mainmenu));
    co_await eng::nextFrame();
    if (listed) engine().loadScene(std::string(scenes::Mainmenu));  // "Main Menu" would not load
}

void GameCompleted::describe(eng::TypeBuilder<GameCompleted>& t) {
    ENG_FIELDS(t, MainMenuButton, moreGamesButton);
}

}  // namespace game
