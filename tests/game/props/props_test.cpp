// Smashable props and pickups (GetPoints, items, bottlle) and the helicopter intro's timeline
// and spinners, on tiny scenes. Handlers are called as the physics step calls them.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_source.h"
#include "game/game.h"
#include "game/props/GetPoints.h"
#include "game/props/HelecopterLogic.h"
#include "game/props/items.h"
#include "game/state/contract.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using eng::Vec3;

namespace {

// Order matters here: the constructor of Props adds one broken template per tag in this order, so
// a tag's position is its index in itemprops. "detour" is at 13, which the missing-template test
// relies on; a new tag goes at the end.
constexpr std::string_view kPropTags[] = {"speed10",  "speed20",  "barrier2", "billboard3", "folding1",
                                          "billboard2", "billboard1", "folding5", "Cart1",   "bench1",
                                          "booth2",   "booth1",   "warning",  "detour"};

/// Registers the scripts before the fixtures' members add them.
struct Registered {
    Registered() { game::registerGameTypes(); }
};

// Registered is a base class because bases are built before members: the initialiser of points
// adds a script, so the types have to be registered by then.
struct Props : ::testing::Test, Registered {
    // Runs after the members below are initialised, so car and points already exist. The templates
    // and effects start inactive, which lets a test read activeSelf() as proof that a handler
    // switched one on.
    Props() {
        car.setTag(std::string(game::tags::Player));
        points.foot = &effect("Foot");
        points.tri = &effect("Tri");
        points.prefab = &effect("Burst");
        points.particles.emplace_back(&effect("Sparkle"));
        // Five entries, because the roll picks an index from 0 to 4 and a smash reads this list
        // with it.
        for (int k = 0; k < 5; ++k) points.itemparticles.emplace_back(&effect("Dust " + std::to_string(k)));
        for (std::string_view tag : kPropTags) points.itemprops.emplace_back(&effect("Broken " + std::string(tag)));
        f.frames(1);
    }
    // Keep this order of members: scene refers to f, car is created in scene and points is added
    // to car, and C++ initialises them in order of declaration.
    testing_support::EngineFixture f;
    eng::Scene& scene = f.scene;
    eng::GameObject& car = scene.createObject("Car");
    game::GetPoints& points = car.addComponent<game::GetPoints>();

    eng::GameObject& effect(const std::string& name) {
        eng::GameObject& o = scene.createObject(name);
        o.setActive(false);
        return o;
    }
    // The tag doubles as the object's name. Trigger boxes suit enter(); tests that use touch()
    // pass false to get a solid box.
    eng::GameObject& thing(const std::string& tag, Vec3 pos, bool trigger = true) {
        eng::GameObject& o = testing_support::addBox(scene, tag, pos, Vec3(1));
        o.setTag(tag);
        o.getComponent<eng::Collider>()->setTrigger(trigger);
        return o;
    }
    void enter(eng::GameObject& o) { points.triggerEnter(*o.getComponent<eng::Collider>()); }
    // Only the other object and its collider are filled in; the remaining contact fields keep
    // their defaults.
    void touch(eng::GameObject& o) {
        eng::Contact c;
        c.other = &o;
        c.collider = o.getComponent<eng::Collider>();
        points.contactBegin(c);
    }
    // Counts copies still in play: the exact name with "(Clone)" excludes the template itself, and
    // hidden or dying objects are left out. Destruction is deferred, so a dying object can still
    // be listed by the scene.
    int clones(const std::string& name) const {
        int n = 0;
        for (eng::GameObject* o : scene.allObjects()) n += o->name() == name + "(Clone)" && o->activeSelf() && !o->isDestroying();
        return n;
    }
    /// Runs frames until `seconds` of game time have passed.
    void wait(double seconds) { f.frames(static_cast<int>(seconds * 60 + 0.5)); }
};

TEST_F(Props, APickupScoresTwentyHidesItselfAndShowsItsEffectsForOneSecond) {
    eng::GameObject& coin = thing("point", {4, 0, 9});
    enter(coin);
    EXPECT_EQ(points.score, 20);
    EXPECT_FALSE(coin.activeSelf()) << "hidden, not destroyed";
    EXPECT_FALSE(coin.isDestroying());
    EXPECT_TRUE(points.tri->activeSelf());
    EXPECT_EQ(clones("Burst"), 1) << "the pickup effect is cloned and shown";
    EXPECT_EQ(points.prefab->position(), Vec3(4, 0, 9)) << "the template keeps the new position";
    eng::GameObject& sparkle = *points.particles[0];
    EXPECT_TRUE(sparkle.activeSelf());
    // The effect is moved to the pickup and raised by 0.3, so a pickup on the ground at y = 0
    // shows it at 0.3.
    EXPECT_EQ(sparkle.localPosition(), Vec3(4, 0.3f, 9));
    // Sets up two overlapping timers: the first pickup is at 0 s and the second at 0.5 s. The
    // check at 1 s meets the first one's switch-off, half a second before the second pickup has
    // had its full second.
    wait(0.5);
    eng::GameObject& second = thing("point", {-4, 0, 9});
    enter(second);
    EXPECT_EQ(points.score, 40);
    wait(0.5);
    EXPECT_FALSE(points.tri->activeSelf()) << "the first off ends now and switches off the second's effects";
    EXPECT_FALSE(sparkle.activeSelf());
    // The second coin was hidden by its own entry, so this call stands for another collider of the
    // car reaching it late.
    enter(second);
    EXPECT_EQ(points.score, 40) << "a hidden pickup counts once";
}

TEST_F(Props, EachPropTagBreaksIntoItsOwnPiecesWithoutPoints) {
    for (size_t k = 0; k < std::size(kPropTags); ++k) {
        const std::string tag(kPropTags[k]);
        // Props stand 3 apart, so each clone's position shows which prop it came from. The yaw of
        // 30 set next shows that rotation is copied as well.
        eng::GameObject& prop = thing(tag, {float(k) * 3, 0, 20});
        prop.setEulerAngles({0, 30, 0});
        enter(prop);
        EXPECT_TRUE(prop.isDestroying()) << tag;
        // No frame runs in this loop, so the prop is marked for destruction but still exists and
        // its handler can be called again. The handler has to ignore it, or a second set of pieces
        // would appear.
        enter(prop);  // a second collider of the car in the same step
        EXPECT_EQ(clones("Broken " + tag), 1) << tag << " breaks once";
        for (eng::GameObject* o : scene.allObjects())
            if (o->name() == "Broken " + tag + "(Clone)") {
                EXPECT_EQ(o->position(), Vec3(float(k) * 3, 0, 20));
                EXPECT_NEAR(o->eulerAngles().y, 30, 1e-3f);
            }
    }
    EXPECT_EQ(points.score, 0);
    EXPECT_TRUE(points.itemparticles[0]->activeSelf()) << "before any roll the smash uses entry 0";
    // The one shared effect moves with every smash and ends at the last prop: k = 13 gives x = 13
    // * 3 = 39, and y is 0.2 above the prop.
    EXPECT_EQ(points.itemparticles[0]->localPosition(), Vec3(39, 0.2f, 20));
}

TEST_F(Props, ASmashUsesTheEffectTheLastRollChose) {
    enter(thing("point", {0, 0, 0}));
    // The pickup rolls and leaves the result in both i and temp. The smash below then uses i as
    // its index into itemparticles.
    const int rolled = points.i;
    EXPECT_EQ(points.temp, rolled);
    enter(thing("detour", {0, 0, 5}));
    EXPECT_EQ(points.i, rolled) << "a smash does not roll";
    EXPECT_TRUE(points.itemparticles[static_cast<size_t>(rolled)]->activeSelf());
    wait(1);
    EXPECT_FALSE(points.itemparticles[static_cast<size_t>(rolled)]->activeSelf());
}

TEST_F(Props, TheRollCoversZeroToFour) {
    // Comparing the whole set catches a value outside 0 to 4 as well as a missing one. With an
    // even roll, the chance that a given value stays away for 200 rolls is 0.8^200, about 4e-20.
    std::set<int> seen;
    for (int n = 0; n < 200; ++n) {
        // A fresh coin is needed for each roll, because a hidden one is ignored and would not roll
        // again. It is destroyed at the end of the pass so that coins do not pile up.
        eng::GameObject& coin = thing("point", {0, 0, 0});
        enter(coin);
        seen.insert(points.i);
        scene.destroy(coin);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(Props, FootballsAndBottlesScoreOnceByContact) {
    eng::GameObject& ball = thing("football", {0, 0, 3}, false);
    eng::GameObject& bottle = thing("bottle", {2, 0, 3}, false);
    // Two contacts in a row stand for a ball that bounces or meets two colliders. The first gives
    // 10 points and sets the tag to Untagged, so the second no longer matches "football".
    touch(ball);
    touch(ball);
    EXPECT_EQ(points.score, 10);
    EXPECT_TRUE(ball.compareTag(game::tags::Untagged));
    EXPECT_TRUE(points.foot->activeSelf());
    // The bottle adds 20 to the ball's 10, and its repeated contact adds nothing, which makes 30.
    touch(bottle);
    touch(bottle);
    EXPECT_EQ(points.score, 30);
    EXPECT_TRUE(points.tri->activeSelf());
    touch(thing("speed10", {5, 0, 0}, false));
    EXPECT_EQ(points.score, 30) << "props break by trigger, not by contact";
}

TEST_F(Props, TheSweepRemovesDestroyObjectsOneAtATimeTwoSecondsAfterFindingThem) {
    eng::GameObject& a = scene.createObject("Pieces A");
    eng::GameObject& b = scene.createObject("Pieces B");
    a.setTag(std::string(game::tags::Destroy));
    b.setTag(std::string(game::tags::Destroy));
    f.frames(1);
    // Which of the two tagged objects is found first is not fixed, so the test accepts either and
    // works out the other from it.
    eng::GameObject* first = points.DestroyObj.get();
    ASSERT_TRUE(first == &a || first == &b);
    // The names are copied now because first points at an object that is gone by the later checks.
    const std::string firstName = first->name(), secondName = first == &a ? "Pieces B" : "Pieces A";
    wait(1.9);
    EXPECT_TRUE(scene.find(firstName)) << "asking again every frame";
    // Counted from the frame that found it, 114 frames have run and the object is due after 120.
    // These 8 bring the count to 122, enough for the removal and for the next search to find the
    // second object.
    f.frames(8);
    EXPECT_FALSE(scene.find(firstName)) << "does not postpone it";
    EXPECT_EQ(points.DestroyObj.get(), scene.find(secondName).get()) << "the second is found the frame after";
    // The same margins again for the second object: 117 frames stop just short of its own two
    // seconds and the next 6 go past them.
    wait(1.95);
    EXPECT_TRUE(scene.find(secondName));
    f.frames(6);
    EXPECT_FALSE(scene.find(secondName)) << "two seconds after it was found";
}

TEST_F(Props, MissingTemplatesAndEffectsAreReportedOnceAndThePointsStillCount) {
    // Only indices 0 to 2 remain, so the smash of "detour" asks for entry 13 of a list of three.
    points.itemprops.resize(3);
    points.particles.clear();
    points.prefab = nullptr;
    eng::log().clearCaptured();
    // Three rounds meet the same three gaps, nine times in all, yet three lines are expected. The
    // points come from the pickups alone: 3 * 20 = 60.
    for (int n = 0; n < 3; ++n) {
        enter(thing("point", {0, 0, float(n)}));
        enter(thing("detour", {3, 0, float(n)}));
    }
    EXPECT_EQ(points.score, 60);
    int lines = 0;
    for (const std::string& l : eng::log().captured()) lines += l.find("GetPoints") != std::string::npos;
    EXPECT_EQ(lines, 3) << "prefab, particles[0] and itemprops[13], once each";
    EXPECT_EQ(eng::log().captured().size(), 3u);
}

TEST_F(Props, ItemsFreesFootballsOnlyForThePlayerOrADynamicBodyAndBottlesGetMassThree) {
    // Makes a ball held still by a kinematic body. The returned pointer is a plain one; the body
    // belongs to the ball, which stays in the scene for the whole test.
    auto ball = [&] {
        eng::GameObject& b = thing("football", {0, 0, 0}, false);
        b.addComponent<eng::RigidBody>().setKinematic(true);
        return b.getComponent<eng::RigidBody>().get();
    };
    // The condition looks at the object that carries the script. The car passes by its Player tag,
    // without a body being added to it.
    auto& byPlayer = car.addComponent<game::items>();
    eng::RigidBody* one = ball();
    byPlayer.triggerEnter(*one->gameObject().getComponent<eng::Collider>());
    EXPECT_FALSE(one->isKinematic());

    eng::GameObject& plain = scene.createObject("Plain");
    auto& byPlain = plain.addComponent<game::items>();
    eng::RigidBody* two = ball();
    byPlain.triggerEnter(*two->gameObject().getComponent<eng::Collider>());
    EXPECT_TRUE(two->isKinematic()) << "neither tagged Player nor with a body";
    // The same ball is tried three times while only the carrier changes: no body, a kinematic one,
    // then a dynamic one. The last alone frees it.
    auto& body = plain.addComponent<eng::RigidBody>();
    body.setKinematic(true);
    byPlain.triggerEnter(*two->gameObject().getComponent<eng::Collider>());
    EXPECT_TRUE(two->isKinematic()) << "a kinematic body does not free it";
    body.setKinematic(false);
    byPlain.triggerEnter(*two->gameObject().getComponent<eng::Collider>());
    EXPECT_FALSE(two->isKinematic());

    auto& bottles = car.addComponent<game::bottlle>();
    eng::GameObject& bare = thing("bottle", {3, 0, 0}, false);
    eng::GameObject& heavy = thing("bottle", {5, 0, 0}, false);
    // Starts at 50 so that the final 3 shows the mass was overwritten. The bare bottle covers the
    // other branch, where a body is added first.
    heavy.addComponent<eng::RigidBody>().mass = 50;
    bottles.triggerEnter(*bare.getComponent<eng::Collider>());
    bottles.triggerEnter(*heavy.getComponent<eng::Collider>());
    ASSERT_TRUE(bare.getComponent<eng::RigidBody>());
    EXPECT_FLOAT_EQ(bare.getComponent<eng::RigidBody>()->mass, 3);
    EXPECT_EQ(heavy.getComponents<eng::RigidBody>().size(), 1u) << "an existing body stays";
    EXPECT_FLOAT_EQ(heavy.getComponent<eng::RigidBody>()->mass, 3);
}

// --- the helicopter intro ------------------------------------------------------------------------

struct Intro : ::testing::Test, Registered {
    // Gives the script one object for each part and switches off those that the intro shows later.
    // Both cameras, the controls and the sound start on, so on() would read "11000100001" before
    // the first frame.
    Intro() {
        // The list holds pointers to the members because the loop assigns to them; iterating over
        // copies would leave the script's references empty.
        for (auto* r : {&logic.maincam, &logic.helecam, &logic.fadeinimage, &logic.fadeoutimage, &logic.camerashow,
                        &logic.controols, &logic.hele, &logic.text1, &logic.text2, &logic.text3, &logic.text4})
            *r = &scene.createObject("Part");
        logic.fadeinimage->setActive(false);
        logic.fadeoutimage->setActive(false);
        logic.camerashow->setActive(false);
        for (auto* t : {&logic.text1, &logic.text2, &logic.text3, &logic.text4}) (*t)->setActive(false);
        logic.hele->addComponent<eng::AudioSource>();
    }
    testing_support::EngineFixture f;
    eng::Scene& scene = f.scene;
    eng::GameObject& rig = testing_support::addBox(scene, "Rig", {0, 0, 0}, Vec3(4));
    game::HelecopterLogic& logic = rig.addComponent<game::HelecopterLogic>();

    // The rig's own collider serves as the visitor, which is enough to start a chain. Each call
    // starts another one.
    void enter() { logic.triggerEnter(*rig.getComponent<eng::Collider>()); }
    /// Which of the parts are on: maincam helecam fadein fadeout show controls text1..4 sound.
    std::string on() const {
        std::string s;
        // The order of this list is the order of the digits in kTimeline, with the sound last. For
        // example "00001000100" means the show camera and the third caption.
        for (const auto* r : {&logic.maincam, &logic.helecam, &logic.fadeinimage, &logic.fadeoutimage, &logic.camerashow,
                              &logic.controols, &logic.text1, &logic.text2, &logic.text3, &logic.text4})
            s += (*r)->activeSelf() ? '1' : '0';
        s += logic.hele->getComponent<eng::AudioSource>()->isEnabled() ? '1' : '0';
        return s;
    }
};

// Expected parts at each second of the chain (after the entry), at any time scale.
const std::pair<double, const char*> kTimeline[] = {
    {1, "01000000001"},  {4, "00100000001"},  {7, "00010000001"},  {9, "00001010000"},
    {14, "00001001000"}, {18, "00001000100"}, {21, "00001000010"}, {25, "10000100000"},
};

struct IntroAtScale : Intro, ::testing::WithParamInterface<float> {};

TEST_P(IntroAtScale, TheChainRunsInScaledTime) {
    f.frames(1);
    EXPECT_EQ(on(), "01000000001") << "the first frame switches the gameplay camera and controls off";
    const float scale = GetParam();
    f.engine.setTimeScale(scale);
    enter();
    double realSeconds = 0;
    for (const auto& [at, expected] : kTimeline) {
        // Converts game time to real time: at scale 0.2 the 25 s mark comes after 125 real
        // seconds.
        const double target = at / scale;
        // Runs only the frames since the previous row. The 0.5 matters because 0.2f is slightly
        // above 0.2: 1 / 0.2f * 60 is just under 300 and would be cut to 299.
        f.frames(static_cast<int>((target - realSeconds) * 60 + 0.5));
        realSeconds = target;
        EXPECT_EQ(on(), expected) << "at " << at << " s of game time";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, IntroAtScale, ::testing::Values(1.0f, 0.2f));

TEST_F(Intro, AtTimeScaleZeroTheChainStallsButTheRotorsTurn) {
    eng::GameObject& rotor = scene.createObject("Rotor");
    rotor.addComponent<game::Helefan>();
    eng::GameObject& tail = scene.createObject("Tail");
    tail.addComponent<game::HeleSmallFan>();
    eng::GameObject& sign = scene.createObject("Sign");
    auto& spin = sign.addComponent<game::ObjectRotation>();
    spin.speed = 90;
    spin.y = true;
    f.frames(1);
    enter();
    f.engine.setTimeScale(0);
    // Taken after the first frame, which already turned the sign by 90 / 60 = 1.5 degrees; only
    // frames at scale 0 follow.
    const eng::Quat signBefore = sign.rotation();
    f.frames(600);
    EXPECT_EQ(on(), "01000000001") << "nothing happened in ten seconds at scale 0";
    // The rotor turned in the first frame and in the 600 at scale 0: 601 * 5 = 3005 degrees, which
    // is 125 after eight full turns.
    EXPECT_NEAR(rotor.localEulerAngles().y, std::fmod(601 * 5.0f, 360.0f), 0.05f) << "5 degrees a frame";
    EXPECT_NEAR(tail.localEulerAngles().z, std::fmod(601 * 5.0f, 360.0f), 0.05f);
    EXPECT_EQ(sign.rotation(), signBefore) << "ObjectRotation counts game time";
}

TEST_F(Intro, TwoChainsRunSideBySide) {
    f.frames(1);
    enter();
    // The two chains switch the same objects, so the second replays its steps 6 s late over
    // whatever the first has set.
    f.frames(6 * 60);
    enter();  // a second entry 6 s after the first
    // The first chain has its fade-in off by 9 s, so an active one here comes from the second,
    // which is at 3.5 s.
    f.frames(3 * 60 + 30);  // 9.5 s
    EXPECT_TRUE(logic.fadeinimage->activeSelf()) << "the second chain's fade";
    f.frames(5 * 60);  // 14.5 s: the second chain's first caption beside the first chain's second
    EXPECT_TRUE(logic.text1->activeSelf());
    EXPECT_TRUE(logic.text2->activeSelf());
    // The first chain is over and has switched the show camera off and the main camera on. The
    // second is at 18.5 s, the time of the third caption.
    f.frames(10 * 60);  // 24.5 s
    EXPECT_FALSE(logic.camerashow->activeSelf());
    EXPECT_TRUE(logic.text3->activeSelf()) << "the second chain is still on its third caption";
    EXPECT_TRUE(logic.maincam->activeSelf());
    f.frames(6 * 60);  // 30.5 s
    EXPECT_FALSE(logic.text4->activeSelf());
    EXPECT_TRUE(logic.controols->activeSelf());
}

TEST_F(Intro, ObjectRotationTurnsAboutEachChosenAxisInTurn) {
    eng::GameObject& o = scene.createObject("Spinner");
    auto& r = o.addComponent<game::ObjectRotation>();
    r.speed = 60;
    r.x = r.y = r.z = true;
    f.frames(1);
    // One frame at 60 degrees a second is 1 degree per axis. The product keeps the order x, y, z
    // because rotations do not commute.
    const float a = 60.0f / 60;
    const eng::Quat expected = eng::angleAxis(a, {1, 0, 0}) * eng::angleAxis(a, {0, 1, 0}) * eng::angleAxis(a, {0, 0, 1});
    EXPECT_LT(glm::distance(glm::vec4(o.localRotation().x, o.localRotation().y, o.localRotation().z, o.localRotation().w),
                            glm::vec4(expected.x, expected.y, expected.z, expected.w)),
              1e-5f);
    r.speed = 0;
    const eng::Quat still = o.localRotation();
    f.frames(10);
    EXPECT_EQ(o.localRotation(), still) << "the default speed 0 does not turn";
}

}  // namespace
