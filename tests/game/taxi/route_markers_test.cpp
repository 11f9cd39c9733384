// Route markers: the route arrow's last-active-child rule, the end-point arrow with and without
// an end point, and checkpoint chains that only the player's car advances.
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "game/game.h"
#include "game/state/contract.h"
#include "game/taxi/arrow.h"
#include "game/taxi/arrow1.h"
#include "game/taxi/chkpointsenable.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using eng::Vec3;

namespace {

// The members are built before the constructor's body runs, so the types are registered after the
// engine exists but before a test adds a component. The scene reference needs the fixture declared
// above it.
struct RouteMarkers : ::testing::Test {
    RouteMarkers() { game::registerGameTypes(); }
    testing_support::EngineFixture f;
    eng::Scene& scene = f.scene;

    eng::GameObject& at(const std::string& name, Vec3 pos, eng::GameObject* parent = nullptr) {
        eng::GameObject& o = scene.createObject(name, parent);
        o.setPosition(pos);
        return o;
    }
    // Heading in degrees from 0 to 360: 0 looks along +Z, 90 along +X and 270 along -X.
    static float yaw(const eng::GameObject& o) { return o.eulerAngles().y; }
};

// The arrow needs one frame to find the holder and turns from the next one on. It then looks
// through the holder's children on each frame, so switching a circle on or off takes effect within
// one frame.
TEST_F(RouteMarkers, TheRouteArrowFacesTheLastActiveCircleAndKeepsItsDirectionWithoutOne) {
    eng::GameObject& holder = at("Route", {0, 0, 0});
    holder.setTag(std::string(game::tags::Circle));
    eng::GameObject& east = at("East", {10, 0, 0}, &holder);
    eng::GameObject& north = at("North", {0, 0, 10}, &holder);
    eng::GameObject& west = at("West", {-10, 0, 0}, &holder);
    north.setActive(false);
    eng::GameObject& pointer = at("Arrow", {0, 0, 0});
    auto& a = pointer.addComponent<game::arrow>();
    f.frames(1);
    EXPECT_EQ(a.circle.get(), &holder) << "found by its tag";
    EXPECT_NEAR(yaw(pointer), 0, 1e-3f) << "and nothing else that frame";
    // North is off, which leaves East and West; West was created last and lies at x = -10, hence
    // yaw 270.
    f.frames(1);
    EXPECT_NEAR(yaw(pointer), 270, 0.01f) << "two active circles: the later one in child order";
    west.setActive(false);
    f.frames(1);
    EXPECT_NEAR(yaw(pointer), 90, 0.01f);
    east.setActive(false);
    f.frames(3);
    EXPECT_NEAR(yaw(pointer), 90, 0.01f) << "no active circle: the last direction stays";
    // North's own flag is switched on under a holder that is off. Were it counted as active, the
    // arrow would turn to yaw 0.
    holder.setActive(false);
    north.setActive(true);
    f.frames(1);
    EXPECT_NEAR(yaw(pointer), 90, 0.01f) << "a circle under an inactive holder is not active in the hierarchy";
}

TEST_F(RouteMarkers, TheEndArrowFacesTheEndPointAndHidesWhileThereIsNone) {
    eng::GameObject& pointer = at("End Arrow", {0, 0, 0});
    auto& a = pointer.addComponent<game::arrow1>();
    // The renderer sits on a child of the arrow, so hiding has to reach the renderers below the
    // arrow's own object.
    eng::GameObject& model = at("Model", {0, 0, 0}, &pointer);
    auto& mesh = model.addComponent<eng::MeshRenderer>();
    f.frames(1);
    EXPECT_FALSE(a.shown());
    EXPECT_FALSE(mesh.visible) << "no end point: hidden";
    eng::GameObject& end = at("End", {-5, 0, 5});
    // The end point appears after a frame that found none, so the arrow must keep looking for the
    // tag. From the origin, (-5, 0, 5) lies 45 degrees left of +Z, which is yaw 315.
    end.setTag(std::string(game::tags::EndPoint));
    f.frames(1);
    EXPECT_TRUE(mesh.visible);
    EXPECT_NEAR(yaw(pointer), 315, 0.01f);
    EXPECT_EQ(a.finishpoint.get(), &end);
    // Destroying takes effect at the end of a frame, so the first of the two frames may still see
    // the end point and the second hides the arrow. The direction is left as it was.
    scene.destroy(end);
    f.frames(2);
    EXPECT_FALSE(mesh.visible);
    EXPECT_NEAR(yaw(pointer), 315, 0.01f);
}

// Both cars are moved straight into the first gate, one after the other. The traffic car stays
// inside while the player enters, so the tag of the entering car alone decides whether the chain
// moves on.
TEST_F(RouteMarkers, OnlyThePlayerAdvancesACheckpointChain) {
    auto gate = [&](const std::string& name, Vec3 pos) -> eng::GameObject& {
        eng::GameObject& g = testing_support::addBox(scene, name, pos, {10, 4, 2});
        g.getComponent<eng::Collider>()->setTrigger(true);
        return g;
    };
    eng::GameObject& first = gate("CP1", {0, 2, 10});
    eng::GameObject& second = gate("CP2", {0, 2, 30});
    second.setActive(false);
    first.addComponent<game::chkpointsenable>().chkpoint = &second;
    eng::GameObject& traffic = testing_support::addBox(scene, "Traffic", {20, 1, 0}, Vec3(1));
    traffic.setTag(std::string(game::tags::TrafficCar));
    eng::GameObject& player = testing_support::addBox(scene, "Player", {-20, 1, 0}, Vec3(1));
    player.setTag(std::string(game::tags::Player));
    for (eng::GameObject* o : {&traffic, &player}) {
        auto& body = o->addComponent<eng::RigidBody>();
        // Kinematic bodies stay where the test puts them: neither gravity nor the overlap of the
        // two cars in the gate pushes them out.
        body.setKinematic(true);
    }
    // One frame with both cars outside the gate, so that the move below counts as entering it.
    f.frames(1);
    traffic.setPosition({0, 1, 10});
    f.frames(2);
    EXPECT_TRUE(first.activeSelf()) << "a traffic car passes unnoticed";
    EXPECT_FALSE(second.activeSelf());
    player.setPosition({0, 1, 10});
    f.frames(2);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
}

}  // namespace
