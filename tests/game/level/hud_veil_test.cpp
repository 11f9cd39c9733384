// The driving HUD makes way while a modal panel shows, and comes back just as it was.
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/level/HudVeil.h"
#include "game/props/HelecopterLogic.h"
#include "game/state/contract.h"
#include "support/level_scene.h"
#include "support/taxi_fixture.h"

namespace {

// Checks that the driving HUD's widgets stop being live while a panel or an intro camera shows,
// and are live again afterwards. The fixture hangs a widget under each of three HUD roots, the
// manager's own HUD, the Hud Camera and the Taxi HUD, and puts the veil on the last. Each test
// changes the level through its manager or by switching objects, runs a frame so that the veil can
// react, and then reads the widgets' state.
struct HudVeilTest : ::testing::Test {
    HudVeilTest() {
        eng::Scene& s = *f.engine.scene();
        // The level's own HUD under the manager, the earnings under "Hud Camera", the taxi HUD.
        eng::GameObject& levelHud = s.createObject("HUD", &level.manager->gameObject());
        pauseButton = &s.createObject("Pause Button", &levelHud).addComponent<eng::Button>();
        eng::GameObject& hudCamera = s.createObject(std::string(game::names::HudCamera));
        earnings = &s.createObject("Earnings", &hudCamera).addComponent<eng::Text>();
        dollar = &s.createObject("Dollar Sign", &hudCamera);
        dollar->addComponent<eng::Image>();
        dollar->setActive(false);
        eng::GameObject& taxiHud = s.createObject("Taxi HUD");
        guideLabel = &s.createObject("Guide", &taxiHud).addComponent<eng::Text>();
        veil = &taxiHud.addComponent<game::HudVeil>();
    }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    // Must stay below f: members are built in declaration order, and this one needs the engine.
    // The constructor body then finds both the scene and the manager in place.
    testing_support::LevelScene level = testing_support::startLevelScene(f.engine);
    eng::Button* pauseButton = nullptr;
    eng::Text* earnings = nullptr;
    eng::GameObject* dollar = nullptr;
    eng::Text* guideLabel = nullptr;
    game::HudVeil* veil = nullptr;

    bool hudShows() const { return pauseButton->isLive() && earnings->isLive() && guideLabel->isLive(); }
    // Not the opposite of hudShows(): all three widgets must be gone, so a HUD with a single
    // widget left satisfies neither.
    bool hudCleared() const { return !pauseButton->isLive() && !earnings->isLive() && !guideLabel->isLive(); }
};

TEST_F(HudVeilTest, ThePanelsClearTheHudWithoutSwitchingAnyObjectOff) {
    f.frames(1);  // the level opens on its objective
    EXPECT_TRUE(veil->veiled());
    EXPECT_TRUE(hudCleared());
    EXPECT_TRUE(pauseButton->gameObject().activeSelf()) << "only widgets go: the scripts behind them run on";

    level.manager->objectiveok();
    f.frames(1);
    EXPECT_FALSE(veil->veiled());
    EXPECT_TRUE(hudShows());

    // The panels are switched directly, without a manager call, so the veil has to follow what is
    // showing.
    for (eng::GameObject* panel : {level.pauseMenu, level.complete, level.failedPanel, level.loading}) {
        panel->setActive(true);
        f.frames(1);
        EXPECT_TRUE(hudCleared()) << panel->name();
        panel->setActive(false);
        f.frames(1);
        EXPECT_TRUE(hudShows()) << panel->name();
    }
}

TEST_F(HudVeilTest, WhatChangesBehindThePanelStaysChangedAfterIt) {
    level.manager->objectiveok();
    earnings->setEnabled(false);  // a widget its own script keeps off
    f.frames(1);
    level.manager->pauseFunction();
    f.frames(1);
    // A pop-up switched on behind the panel is hidden too, and one switched off stays off.
    dollar->setActive(true);
    f.frames(1);
    EXPECT_FALSE(dollar->getComponent<eng::Image>()->isLive());
    dollar->setActive(false);
    level.manager->resumeFunction();
    f.frames(1);
    EXPECT_FALSE(veil->veiled());
    EXPECT_TRUE(pauseButton->isLive());
    EXPECT_TRUE(guideLabel->isLive());
    EXPECT_FALSE(earnings->isEnabled()) << "the veil gives back only what it took";
    EXPECT_FALSE(dollar->activeSelf());
    // The image was on when the panel took it away, so it must come back enabled although its
    // object is now off. Left disabled, the sign would stay unseen the next time its object is
    // switched on.
    EXPECT_TRUE(dollar->getComponent<eng::Image>()->isEnabled());
}

TEST_F(HudVeilTest, AHelicopterIntroKeepsTheHudAwayUntilItHandsTheLevelBack) {
    eng::Scene& s = *f.engine.scene();
    game::HelecopterLogic& intro = s.createObject("Helicopter Intro").addComponent<game::HelecopterLogic>();
    intro.maincam = &s.createObject("Gameplay Camera");
    intro.controols = level.controls;
    intro.helecam = &s.createObject("Heli Camera");
    // These parts start switched off, so at first only helecam can be what clears the HUD.
    for (auto* part : {&intro.fadeinimage, &intro.fadeoutimage, &intro.camerashow}) {
        *part = &s.createObject("Intro Part");
        (*part)->setActive(false);
    }
    level.manager->objectiveok();  // no objective in the way: the intro alone
    f.frames(1);
    EXPECT_TRUE(hudCleared()) << "the helicopter camera shows";
    intro.helecam->setActive(false);
    intro.camerashow->setActive(true);
    f.frames(1);
    EXPECT_TRUE(hudCleared()) << "the presentation camera and its captions";
    intro.camerashow->setActive(false);
    f.frames(1);
    EXPECT_TRUE(hudShows());
}

}  // namespace
