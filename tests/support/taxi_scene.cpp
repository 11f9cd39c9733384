/*
 * Assembles the level object by object and then lets a test steer it. The constructor first swaps
 * in the test physics world, then builds the taxi, the HUD, the obstacle and the groups, wiring
 * the scripts to each other by pointer. After that a test moves the taxi with over() and away(),
 * runs frames, and reads the outcome with visibleGroups() and exitWalkers(). Those two look at the
 * live scene at the time of the call, so their results are snapshots.
 */
#include "support/taxi_scene.h"

#include "engine/core/scene.h"
#include "game/state/contract.h"
#include "game/taxi/PassengerExitAI.h"

namespace testing_support {

namespace {

// The size is the full extent along each axis: the test world's ray cast halves it around the
// centre.
eng::BoxCollider& box(eng::GameObject& o, eng::Vec3 size, bool trigger) {
    auto& c = o.addComponent<eng::BoxCollider>();
    c.size = size;
    c.setTrigger(trigger);
    return c;
}

// The kinematic body keeps the test world from moving the walker, so its steps have to come from
// script. The animation sits on a child object, apart from the walker's own collider.
eng::GameObject& walker(eng::Scene& s, eng::GameObject& holder, const std::string& name, eng::Vec3 local) {
    eng::GameObject& w = s.createObject(name, &holder);
    w.setLocalPosition(local);
    w.setLayer(eng::kIgnoreRaycastLayer);
    box(w, {0.6f, 1.8f, 0.6f}, true);
    w.addComponent<eng::RigidBody>().setKinematic(true);
    w.addComponent<game::PassengerEnterAI>().targetTagName = kBackDoorTag;
    eng::GameObject& figure = s.createObject("Figure", &w);
    figure.addComponent<eng::Animation>().clips = {walkClip()};
    return w;
}

}  // namespace

// The first and last keys are equal, so the loop wraps without a jump; the figure is 0.1 m up at
// half a second.
eng::AnimClip walkClip() {
    eng::AnimClip c;
    c.name = game::clips::Walk;
    c.length = 1;
    c.loop = true;
    c.tracks = {{"", {{0, {0, 0, 0}}, {0.5f, {0, 0.1f, 0}}, {1, {0, 0, 0}}}, {}}};
    return c;
}

// The world is installed in the initializer list, so it is in place before the body below adds the
// first body or collider.
TaxiScene::TaxiScene(eng::Scene& s, int groupCount) : scene(s), world(useTaxiTestWorld(s)) {
    taxi = &s.createObject(std::string(game::names::PlayerCar));
    taxi->setTag(std::string(game::tags::Player));
    // away() goes through the taxi pointer, so it can run only once that is set.
    away();
    body = &taxi->addComponent<eng::RigidBody>();
    clips = &taxi->addComponent<eng::Animation>();
    eng::AnimClip pick;
    pick.name = game::clips::PassengerPick;
    pick.length = kPickClipSeconds;
    // The event time equals the clip length, 3 s, so pickDone is due at the clip's very end; at 60
    // frames a second that is 180 frames after the start.
    pick.events = {{kPickClipSeconds, "", "DriveScript", "pickDone", {}}};
    eng::AnimClip drop;
    drop.name = game::clips::PassengerDrop;
    drop.length = 1;
    clips->clips = {pick, drop};

    eng::GameObject& bodyObj = s.createObject("Body", taxi);
    bodyObj.setTag(std::string(game::tags::Vehicle));
    bodyCollider = &box(bodyObj, {2, 1, 4.4f}, false);
    cameraTarget = &s.createObject("CameraTarget", taxi);
    cameraTarget->setTag(std::string(game::tags::CameraTarget));
    cameraTarget->setLocalPosition({0, 1, 0});
    frontDoor = &s.createObject("FrontDoor", taxi);
    frontDoor->setTag(kFrontDoorTag);
    frontDoor->setLocalPosition({-1.3f, 0, 0.8f});
    backDoor = &s.createObject("BackDoor", taxi);
    backDoor->setTag(kBackDoorTag);
    backDoor->setLocalPosition({-1.3f, 0, -0.8f});
    for (eng::GameObject* door : {frontDoor, backDoor}) {
        // The door boxes share the walkers' layer, so a ray whose mask leaves that layer out
        // passes through both.
        door->setLayer(eng::kIgnoreRaycastLayer);
        box(*door, {0.5f, 1, 0.5f}, true);
    }
    drive = &taxi->addComponent<game::DriveScript>();
    drive->CameraTarget = cameraTarget;
    drive->forntDoor = frontDoor;
    drive->backDoor = backDoor;
    drive->vehicle = taxi;

    hud = &s.createObject(std::string(game::names::HudCamera));
    eng::GameObject& labelObj = s.createObject("Earning", hud);
    label = &labelObj.addComponent<eng::Text>();
    eng::GameObject& dollar = s.createObject("Dollar", hud);
    dollar.setActive(false);
    hudScript = &hud->addComponent<game::HudCameraScript>();
    hudScript->EarningText = label;
    hudScript->dollarSign = &dollar;
    hudScript->Vehicle = taxi;

    passengersObject = &s.createObject("Passengers");
    passengersObject->setTag(std::string(game::tags::Passengers));
    hardle = &s.createObject("Barrier");
    hardle->setTag(std::string(game::tags::Hardle));
    hardle->setPosition({-20, 0, 40});
    box(*hardle, {2, 1, 2}, true);

    // Groups stand 20 m apart, at x = 0, 20 and 40 for the default three, so their 3 m wide
    // markers never overlap.
    for (int i = 0; i < groupCount; ++i) {
        TaxiGroup g;
        g.root = &s.createObject("Group " + std::to_string(i));
        g.root->setPosition({20.f * static_cast<float>(i), 0, 0});
        g.passenger = &g.root->addComponent<game::Passenger>();
        g.start = &s.createObject("Pickup", g.root);
        g.start->setTag(std::string(game::tags::PassengerStart));
        g.start->setLocalPosition({0, 0.05f, 0});
        box(*g.start, {3, 0.1f, 3}, true);
        g.holder = &s.createObject("Walkers", g.root);
        g.walkers = {&walker(s, *g.holder, "Walker A", {4, 0, 0}), &walker(s, *g.holder, "Walker B", {4, 0, 1.5f})};
        g.end = &s.createObject("Destination", g.root);
        g.end->setTag(std::string(game::tags::PassengerEnd));
        g.end->setLocalPosition({0, 0.05f, 60});
        box(*g.end, {3, 0.1f, 3}, true);
        g.end->setActive(false);
        // The roster gets the groups in the same order as the groups vector, so one index means
        // the same group in both.
        hudScript->passengersArray.push_back(g.root);
        groups.push_back(g);
    }
}

// Uses the marker's world position. Group 1's pickup lies at (20, 0.05, 0), so the taxi goes to
// (20, 1.05, 0), 0.95 m above the top of the marker's box.
void TaxiScene::over(const eng::GameObject& marker) { taxi->setPosition(marker.position() + eng::Vec3(0, 1, 0)); }

// Clear of the level on both axes: the barrier reaches no further than x = -21, and the markers
// start at x = -1.5.
void TaxiScene::away() { taxi->setPosition({-40, 0.5f, -40}); }

std::string TaxiScene::visibleGroups() const {
    std::string out;
    for (const TaxiGroup& g : groups) out += g.root->activeSelf() ? '1' : '0';
    return out;
}

// Searches the whole scene because the groups list only the walkers built above, and those are
// given PassengerEnterAI instead.
std::vector<eng::GameObject*> TaxiScene::exitWalkers() const {
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* o : scene.allObjects())
        if (o->getComponent<game::PassengerExitAI>()) out.push_back(o);
    return out;
}

}  // namespace testing_support
