// Level triggers on small scenes: the taxi's contact and trigger handlers, PlayerTriger's
// finish, speed zones and prop crash (speed zones on the real car physics), blinking obstacles,
// the proximity warning's rays, and the destroy timer.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/level/CollisionWarning.h"
#include "game/level/DestroyTimerController.h"
#include "game/level/GameOver.h"
#include "game/level/PlayerTriger.h"
#include "game/state/keys.h"
#include "support/level_scene.h"
#include "support/physics_scene.h"
#include "support/taxi_fixture.h"

namespace {

using testing_support::framesIn;
using testing_support::LevelScene;

// Most tests here hand contacts and triggers straight to a component through the scene's dispatch
// calls, so a handler can be tested without steering a car into anything.
struct Triggers : ::testing::Test {
    Triggers() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;

    /// A level whose car carries PlayerTriger with its sounds, started.
    struct Level {
        // This is a copy of the helper that built the scene. The parts used through it are
        // pointers into the scene, which the engine owns, so they stay good after startLevel()
        // returns.
        LevelScene level;
        game::PlayerTriger* trigger;
        eng::AudioSource* beep;
        eng::AudioSource* fail;
    };
    Level startLevel() {
        auto s = std::make_unique<eng::Scene>(f.engine, "Level1", 0);
        LevelScene l(*s);
        auto& beep = s->createObject("Horn", l.car).addComponent<eng::AudioSource>();
        beep.clip = "horn";
        auto& fail = s->createObject("Fail", l.car).addComponent<eng::AudioSource>();
        fail.clip = "fail";
        auto& t = l.car->addComponent<game::PlayerTriger>();
        t.car = l.car;
        t.beepbeep = &beep;
        t.failSound = &fail;
        // The sounds and the car are wired up before the scene goes to the engine, because the
        // first frame starts the components. The objective is accepted after that frame, when the
        // manager is running.
        f.engine.setScene(std::move(s));
        f.frames(1);
        l.manager->objectiveok();
        return {l, &t, &beep, &fail};
    }
    // The default place is 50 units down, away from the car, so physics does not set the zone off
    // and the handler runs just when a test dispatches it.
    eng::Collider& zone(const std::string& tag, eng::Vec3 at = eng::Vec3(0, -50, 0)) {
        eng::GameObject& o = f.engine.scene()->createObject(tag + " zone");
        o.setTag(tag);
        o.setPosition(at);
        auto& c = o.addComponent<eng::BoxCollider>();
        c.size = {10, 3, 3};
        c.setTrigger(true);
        return c;
    }
    // This is the local turn about the vertical axis in degrees, which is how the tests measure
    // the outside camera's sweep.
    static float yaw(const eng::GameObject& o) { return eng::eulerAngles(o.localRotation()).y; }
};

// --- PlayerTriger ------------------------------------------------------------------------------

TEST_F(Triggers, TheFinishSlowsTheSceneFreezesTheCarAndTurnsTheOutsideCamera) {
    Level l = startLevel();
    eng::Scene& scene = *f.engine.scene();
    scene.dispatchTrigger(*l.trigger, zone(std::string(game::tags::CompletePoint)));
    EXPECT_FLOAT_EQ(f.engine.timeScale(), 0.2f);
    EXPECT_TRUE(l.level.body->isKinematic());
    EXPECT_FALSE(l.level.controls->activeSelf());
    EXPECT_TRUE(l.level.outsideCamera->activeSelf());
    EXPECT_EQ(l.beep->volume, 0);
    // The camera turns on scaled time: 12 degrees in a real second at 0.2 is 60 degrees per scaled
    // second. At 0.01 the same rate gives the 0.6 degrees checked at the end.
    f.frames(framesIn(1));
    EXPECT_NEAR(yaw(*l.level.outsideCamera), 12, 0.5f) << "12 degrees a real second at 0.2";
    // Together with the second above this makes five seconds, plus one frame so that the wait has
    // surely run out.
    f.frames(framesIn(4) + 1);
    EXPECT_TRUE(l.level.complete->activeSelf()) << "5 real seconds after the finish";
    const float before = yaw(*l.level.outsideCamera);
    f.frames(framesIn(1));
    EXPECT_NEAR(yaw(*l.level.outsideCamera) - before, 0.6f, 0.05f) << "behind the panel, at 0.01";
}

TEST_F(Triggers, APropCrashTurnsTheCameraForTwoAndAHalfSecondsThenShowsTheFailurePanel) {
    Level l = startLevel();
    eng::Scene& scene = *f.engine.scene();
    eng::GameObject& prop = scene.createObject("Kiosk");
    prop.setTag(std::string(game::tags::Prop));
    eng::Contact hit;
    hit.other = &prop;
    scene.dispatchContact(*l.trigger, hit);
    EXPECT_TRUE(l.level.body->isKinematic());
    EXPECT_TRUE(l.fail->isPlaying());
    EXPECT_EQ(l.level.manager->failReason, "crashed into a prop");
    // This stops two frames short of the 2.5 seconds, and the three frames after it end one past
    // them, so the panel's moment is pinned to a few frames.
    f.frames(framesIn(2.5) - 2);
    EXPECT_FALSE(l.level.failedPanel->activeSelf());
    EXPECT_TRUE(l.trigger->turning());
    f.frames(3);
    EXPECT_TRUE(l.level.failedPanel->activeSelf());
    EXPECT_FALSE(l.trigger->turning());
    const float stopped = yaw(*l.level.outsideCamera);
    // 2.5 real seconds at 12 degrees each make 30.
    EXPECT_NEAR(stopped, 30, 0.5f);
    f.frames(framesIn(2));
    // The exact comparison shows that the turning has ended and not merely slowed. The speed stays
    // at 0.2 behind the failure panel, unlike the 0.01 behind the complete panel.
    EXPECT_EQ(yaw(*l.level.outsideCamera), stopped);
    EXPECT_FLOAT_EQ(f.engine.timeScale(), 0.2f);
    EXPECT_EQ(f.engine.scene()->name(), "Level1") << "a prop crash fails inside the level";
}

TEST_F(Triggers, AnyTriggerOrCollisionMutesTheBeep) {
    Level l = startLevel();
    eng::Scene& scene = *f.engine.scene();
    scene.dispatchTrigger(*l.trigger, zone("Untagged"));
    EXPECT_EQ(l.beep->volume, 0);
    // The volume is raised again so that the second mute can come from the contact alone.
    l.beep->volume = 1;
    eng::GameObject& wall = scene.createObject("Wall");
    eng::Contact hit;
    hit.other = &wall;
    scene.dispatchContact(*l.trigger, hit);
    EXPECT_EQ(l.beep->volume, 0);
    EXPECT_TRUE(l.level.manager->failReason.empty());
}

// Here the car really drives through the zones, so the test covers both the trigger and the effect
// of maxSpeed on the physics. It starts at z = -400, 20 units before the slow zone, and the fast
// zone waits at 0.
TEST_F(Triggers, SpeedZonesSetHowFastTheCarReallyGoes) {
    eng::Scene& scene = f.scene;
    testing_support::addGround(scene, 1200);
    testing_support::TestCar car = testing_support::addCar(scene, {0, 0.1f, -400});
    auto& trig = car.object->addComponent<game::PlayerTriger>();
    trig.car = car.object;
    trig.beepbeep = &car.object->addComponent<eng::AudioSource>();
    const auto addZone = [&](const char* tag, float z) {
        eng::GameObject& o = scene.createObject(tag);
        o.setTag(tag);
        o.setPosition({0, 1.5f, z});
        auto& c = o.addComponent<eng::BoxCollider>();
        c.size = {10, 3, 3};
        c.setTrigger(true);
    };
    addZone("speeddown", -380);
    addZone("speedup", 0);
    float topInSlowZone = 0;
    float fastest = 0;
    // The run ends at z = 400 or after 60 seconds, so a car that gets stuck cannot hang the test.
    for (int i = 0; i < framesIn(60) && car.object->position().z < 400; ++i) {
        car.car->control = eng::CarControl{0, 1, 0, false};
        f.frames(1);
        const float z = car.object->position().z;
        // Sampling starts 80 units past the slow zone, when the car has had room to settle, and
        // stops 10 units before the centre of the fast one. Speeds from before or after the limit
        // would spoil the maximum.
        if (z > -300 && z < -10) topInSlowZone = std::max(topInSlowZone, car.car->speedKmh());
        if (z > 0) fastest = std::max(fastest, car.car->speedKmh());
    }
    EXPECT_EQ(car.car->maxSpeed, 160);
    // The lower bound matters as well: it shows that the car presses against the limit instead of
    // just being slow.
    EXPECT_GT(topInSlowZone, 55);
    EXPECT_LT(topInSlowZone, 62) << "the slow zone holds the car at 60 km/h";
    EXPECT_GT(fastest, 90) << "the fast zone lets it go";
    // The last zone entered wins.
    scene.dispatchTrigger(trig, *scene.find("speeddown")->getComponent<eng::Collider>());
    EXPECT_EQ(car.car->maxSpeed, 60);
}

// --- the taxi's own handlers -----------------------------------------------------------------

struct TaxiHandlers : testing_support::TaxiJob {
    // The base fixture has already built the scene and the taxi, so the manager joins a scene that
    // is in place.
    TaxiHandlers() {
        eng::GameObject& flow = f.scene.createObject("Level Flow");
        manager = &flow.addComponent<game::FreeModeGameManager>();
    }
    game::FreeModeGameManager* manager = nullptr;

    // Each call makes a new object, and the contact carries nothing but that object, so the
    // handler has its name and tag to go by.
    void touch(const std::string& name, const std::string& tag) {
        eng::GameObject& o = f.scene.createObject(name);
        o.setTag(tag);
        eng::Contact c;
        c.other = &o;
        f.scene.dispatchContact(*t.drive, c);
    }
    // The event is dispatched by hand, so the volume needs no position and no overlap with the
    // taxi.
    void enter(const std::string& tag) {
        eng::GameObject& o = f.scene.createObject(tag + " volume");
        o.setTag(tag);
        f.scene.dispatchTrigger(*t.drive, o.addComponent<eng::BoxCollider>());
    }
};

TEST_F(TaxiHandlers, OnlyAnObjectNamedPassengerOrWaterFailTheLevel) {
    struct Case {
        const char* name;
        const char* tag;
        int vibrations;
        bool fails;
    };
    // The name and the tag act independently: the tag decides the vibration, the name decides the
    // failure. The last row has both and gets both.
    const Case cases[] = {{"Barrier", "Hardle", 1, false},
                          {"Sedan", "TrafficCar", 1, false},
                          {"Bystander", "Passenger", 0, false},  // a tag of that name means nothing
                          {"Passenger", "Untagged", 0, true},
                          {"Passenger", "Hardle", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " tagged " + c.tag);
        // The cases share one manager and one platform. The reason is cleared for each, and
        // vibrations are compared as a difference because the counter keeps growing.
        manager->failReason.clear();
        const int before = f.platform.vibrations();
        touch(c.name, c.tag);
        EXPECT_EQ(f.platform.vibrations() - before, c.vibrations);
        EXPECT_EQ(!manager->failReason.empty(), c.fails) << manager->failReason;
    }
    manager->failReason.clear();
    enter("Water");
    EXPECT_NE(manager->failReason.find("water"), std::string::npos);
    // No frame ran during the table above, so this is where time first passes. Two seconds and a
    // frame later the reason is in the prefs, where the result screen reads it.
    f.frames(framesIn(2) + 1);
    EXPECT_EQ(f.prefs->getString(game::keys::GameOver), "Crash");
}

TEST_F(TaxiHandlers, TheFinishTriggerCompletesTheLevel) {
    enter(std::string(game::tags::CompletePoint));
    // One second and a frame cover the delay between the trigger and the completed state.
    f.frames(framesIn(1) + 1);
    EXPECT_TRUE(manager->completed());
    EXPECT_TRUE(manager->failReason.empty());
}

TEST_F(TaxiHandlers, WithoutALevelManagerACrashIsReportedAndPlayGoesOn) {
    f.scene.destroy(manager->gameObject());
    // The frame lets the destruction take effect, so that the manager's instance is empty when the
    // taxi is touched.
    f.frames(1);
    touch("Passenger", "Untagged");
    // One contact gives exactly one report, and the ten frames at the end show that the scene
    // still runs afterwards.
    EXPECT_EQ(linesContaining("DriveScript"), 1);
    EXPECT_EQ(linesContaining("missing reference 'FreeModeGameManager.instance'"), 1);
    f.frames(10);
}

// --- blinking obstacles ----------------------------------------------------------------------

TEST_F(Triggers, AnObstacleTouchedByTheCameraTargetBlinksUntilItGoes) {
    eng::Scene& scene = f.scene;
    eng::GameObject& block = scene.createObject("Road Block");
    auto& base = block.addComponent<eng::MeshRenderer>();
    eng::GameObject& stripe = scene.createObject("Stripe", &block);
    auto& body = stripe.addComponent<eng::MeshRenderer>();
    auto& blink = block.addComponent<game::GameOver>();
    blink.MeshBody = &body;
    blink.redcolor.color = {1, 0, 0, 1};
    blink.OriginalMat.color = {1, 1, 0, 1};
    // The stripe starts in its original material, so turning red at the touch is a visible change.
    body.material = blink.OriginalMat;
    eng::GameObject& target = scene.createObject("CameraTarget");
    target.setTag(std::string(game::tags::CameraTarget));
    eng::GameObject& other = scene.createObject("Wheel");

    eng::Contact c;
    c.other = &other;
    scene.dispatchContact(blink, c);
    EXPECT_EQ(scene.sequences().waiting(), 0u) << "only the camera target sets it off";
    c.other = &target;
    scene.dispatchContact(blink, c);
    EXPECT_EQ(base.material, blink.redcolor);
    EXPECT_EQ(body.material, blink.redcolor);
    int changes = 0;
    eng::Material last = body.material;
    // At least 15 changes in three seconds means five or more a second. The stripe alone
    // alternates; the base is still red at the end.
    for (int i = 0; i < framesIn(3); ++i) {
        f.frames(1);
        if (!(body.material == last)) ++changes;
        last = body.material;
    }
    EXPECT_GE(changes, 15) << "still blinking after 3 s";
    EXPECT_EQ(base.material, blink.redcolor);
    const size_t oneChain = scene.sequences().waiting();
    scene.dispatchTrigger(blink, target.addComponent<eng::BoxCollider>());  // a trigger shell counts too
    EXPECT_EQ(scene.sequences().waiting(), oneChain + 1) << "a second touch starts a second chain";
    // Both chains belong to the block, so destroying it must end both, or they would go on with
    // renderers that are gone.
    scene.destroy(block);
    f.frames(2);
    EXPECT_EQ(scene.sequences().waiting(), 0u);
}

// --- proximity warning -----------------------------------------------------------------------

TEST_F(Triggers, TheWarningHearsLayerTenAheadAndBehindFurtherThanToTheSides) {
    struct Case {
        const char* where;
        eng::Vec3 at;
        int layer;
        bool warns;
    };
    // The boxes are 0.2 wide, so their near faces lie 0.1 closer than the distances given. The
    // same 2.5 warns ahead and behind but not to the right, while 1.5 is near enough at the side.
    // The last two rows are closer still and fail by layer alone.
    const Case cases[] = {{"2.5 ahead", {0, 0, 2.5f}, 10, true},
                          {"2.5 behind", {0, 0, -2.5f}, 10, true},
                          {"2.5 to the right", {2.5f, 0, 0}, 10, false},
                          {"1.5 to the left", {-1.5f, 0, 0}, 10, true},
                          {"1 ahead on layer 0", {0, 0, 1}, 0, false},
                          {"1 ahead on layer 9", {0, 0, 1}, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        eng::Scene& scene = f.engine.newScene();
        eng::GameObject& car = scene.createObject("Car");
        car.setPosition({10, 0.6f, 10});
        // Turned by 90 degrees, the car faces world +x, so "2.5 ahead" lands at x = 12.5. "2.5 to
        // the right" lands at z = 7.5, which rays along the world's axes would take for behind and
        // warn about.
        car.setEulerAngles({0, 90, 0});  // the car's own axes, not the world's
        auto& sound = car.addComponent<eng::AudioSource>();
        sound.clip = "warning_beep";
        car.addComponent<game::CollisionWarning>().warningSound = &sound;
        eng::GameObject& obstacle = testing_support::addBox(scene, "Obstacle", car.transformPoint(c.at), eng::Vec3(0.2f));
        obstacle.setLayer(c.layer);
        // Two frames give the component time to start and to cast its rays.
        f.frames(2);
        EXPECT_EQ(sound.isPlaying(), c.warns);
    }
}

// --- destroy timer ---------------------------------------------------------------------------

TEST_F(Triggers, TheDestroyTimerCountsScaledTime) {
    struct Case {
        float destroyAfter, timeScale;
        int frames;
        bool gone;
    };
    // Two scaled seconds at 0.01 take 200 real ones, so the object is still there at 199 and gone
    // at 201. At scale 0 it outlives a full minute, and a delay of 0 removes it within the first
    // frame.
    const Case cases[] = {{0, 1, 1, true}, {2, 0, framesIn(60), false}, {2, 0.01f, framesIn(199), false},
                          {2, 0.01f, framesIn(201), true}, {2, 1, framesIn(2) + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.destroyAfter) + " at " + std::to_string(c.timeScale));
        eng::Scene& scene = f.engine.newScene();
        f.engine.setTimeScale(c.timeScale);
        eng::GameObject& o = scene.createObject("Smoke");
        o.addComponent<game::DestroyTimerController>().destroyAfter = c.destroyAfter;
        f.frames(c.frames);
        // The object is looked up by name because the reference `o` must not be used once the
        // timer has destroyed it.
        EXPECT_EQ(!scene.find("Smoke"), c.gone);
    }
    f.engine.setTimeScale(1);
}

}  // namespace
