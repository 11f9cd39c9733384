/*
 * Puts ready-made physics objects into a scene the caller supplies and returns references or
 * pointers to them; the scene keeps the objects. A recorder added to one of them turns its contact
 * and trigger callbacks into text lines, and recorders that share a log show the order of events
 * across objects.
 */
#include "support/physics_scene.h"

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"

namespace testing_support {

eng::GameObject& addGround(eng::Scene& scene, float size) {
    eng::GameObject& g = scene.createObject("Ground");
    // The plane mesh is 10 units wide at scale 1, so a size of 400 needs a scale of 40.
    g.setLocalScale(eng::Vec3(size / 10, 1, size / 10));
    g.addComponent<eng::MeshCollider>().mesh = "plane";
    return g;
}

eng::GameObject& addBox(eng::Scene& scene, const std::string& name, eng::Vec3 pos, eng::Vec3 size, float mass) {
    eng::GameObject& o = scene.createObject(name);
    o.setPosition(pos);
    o.addComponent<eng::BoxCollider>().size = size;
    // Without a mass the box gets a collider but no RigidBody.
    if (mass > 0) o.addComponent<eng::RigidBody>().mass = mass;
    return o;
}

TestCar addCar(eng::Scene& scene, eng::Vec3 pos, float yawDegrees) {
    TestCar t;
    t.object = &scene.createObject("Taxi");
    t.object->setPosition(pos);
    t.object->setEulerAngles({0, yawDegrees, 0});
    t.body = &t.object->addComponent<eng::RigidBody>();
    t.body->mass = 1200;
    // The chassis box spans heights 0.4 to 1.3, so this puts the centre of mass just above its
    // underside, where the car is harder to tip over.
    t.body->centerOfMass = {0, 0.45f, 0};
    auto& chassis = t.object->addComponent<eng::BoxCollider>();
    chassis.center = {0, 0.85f, 0};
    chassis.size = {1.8f, 0.9f, 4.2f};
    t.car = &t.object->addComponent<eng::CarController>();
    return t;
}

void EventRecorder::contactBegin(const eng::Contact& c) {
    contacts.push_back(c);
    if (log) log->push_back(label + "contact:" + c.other->name());
    // Runs last, so the event is already recorded if the action destroys or deactivates something.
    if (onEvent) onEvent(*this, *c.collider);
}

void EventRecorder::triggerEnter(eng::Collider& other) {
    if (log) log->push_back(label + "trigger:" + other.gameObject().name());
    if (onEvent) onEvent(*this, other);
}

EventRecorder& addRecorder(eng::GameObject& o, std::vector<std::string>& log, std::string label) {
    eng::registerType<EventRecorder>("PhysicsEventRecorder", true);
    auto& r = o.addComponent<EventRecorder>();
    // Only the address is kept, so the log must outlive the recorder's use.
    r.log = &log;
    r.label = std::move(label);
    return r;
}

}  // namespace testing_support
