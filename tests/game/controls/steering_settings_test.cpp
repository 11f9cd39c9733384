// The player's steering settings reach Level1 as it starts: wheel or arrows, steering speed.
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/touch_drive_controls.h"
#include "game/controls/Rotation.h"
#include "game/state/keys.h"
#include "support/taxi_fixture.h"

namespace {

struct SteeringSettingsTest : ::testing::Test {
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::Scene& start() {
        EXPECT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
        EXPECT_TRUE(f.engine.loadSceneNow("Level1"));
        // The level opens on its objective; its OK brings the controls on screen.
        f.engine.scene()->findPath("Level Flow/Objective Dialog/Card/OK")->getComponent<eng::Button>()->click();
        f.frames(2);
        return *f.engine.scene();
    }
    /// The component of that type, preferring one in the active part of the scene (the
    /// garage's other vehicles are switched off).
    template <class T>
    static T& only(eng::Scene& s) {
        T* found = nullptr;
        for (eng::GameObject* o : s.allObjects())
            if (T* c = o->getComponent<T>().get(); c && (o->activeInHierarchy() || !found)) found = c;
        EXPECT_NE(found, nullptr);
        return *found;
    }
};

TEST_F(SteeringSettingsTest, TheWheelSteersByDefaultAtTheNormalSpeed) {
    eng::Scene& s = start();
    const game::Rotation& wheel = only<game::Rotation>(s);
    EXPECT_TRUE(wheel.isEnabled());
    EXPECT_FLOAT_EQ(wheel.sensitivity, 1);
    const eng::TouchDriveControls& pad = only<eng::TouchDriveControls>(s);
    EXPECT_FALSE(pad.left->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(pad.steerSpeed, 3);
}

TEST_F(SteeringSettingsTest, ArrowsReplaceTheWheelAndTheSpeedScalesBoth) {
    f.prefs->setInt(game::keys::SettingsSteering, 1);
    f.prefs->setInt(game::keys::SettingsSensitivity, 150);
    eng::Scene& s = start();
    const game::Rotation& wheel = only<game::Rotation>(s);
    EXPECT_FALSE(wheel.isEnabled());
    EXPECT_FLOAT_EQ(wheel.sensitivity, 1.5f);
    const eng::TouchDriveControls& pad = only<eng::TouchDriveControls>(s);
    // On, though the level may hide the whole set of controls until its objective is accepted.
    EXPECT_TRUE(pad.left->gameObject().activeSelf());
    EXPECT_TRUE(pad.right->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(pad.steerSpeed, 4.5f);
}

}  // namespace
