#pragma once
// A traffic car as the levels have it, built in code: kinematic, meeting only the taxi and
// triggers, a chassis box, and the driver script of the test's choice.
#include <string_view>

#include "engine/physics/physics.h"
#include "engine/core/scene.h"
#include "game/state/contract.h"
#include "game/traffic/WayPointsCSharp.h"

namespace testing_support {

template <class Driver = game::WayPointsCSharp>
Driver& addTrafficCar(eng::Scene& scene, eng::Vec3 pos, float yaw = 0, std::string_view tag = game::tags::TrafficCar) {
    eng::GameObject& car = scene.createObject("Car");
    car.setTag(std::string(tag));
    car.setPosition(pos);
    car.setEulerAngles({0, yaw, 0});
    auto& body = car.addComponent<eng::RigidBody>();
    body.setKinematic(true);
    body.contactsWithStatic = false;
    auto& box = car.addComponent<eng::BoxCollider>();
    box.size = {1.8f, 1.4f, 4.4f};
    box.center = {0, 0.75f, 0};
    return car.addComponent<Driver>();
}

}  // namespace testing_support
