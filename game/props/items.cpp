/*
 * Readies footballs and bottles for physics as they enter a trigger, telling them apart by tag and
 * ignoring everything else.
 */
#include "game/props/items.h"

#include "game/state/contract.h"

namespace game {

void items::triggerEnter(eng::Collider& other) {
    eng::GameObject& ball = other.gameObject();
    if (!ball.compareTag(tags::Football)) return;
    const eng::RigidBody* own = self().getComponent<eng::RigidBody>().get();
    // The Player tag is enough by itself; any other owner needs a body, and one that is not
    // kinematic.
    if (!self().compareTag(tags::Player) && !(own && !own->isKinematic())) return;
    if (eng::RigidBody* body = ball.getComponent<eng::RigidBody>().get()) body->setKinematic(false);
}

void bottlle::triggerEnter(eng::Collider& other) {
    eng::GameObject& bottle = other.gameObject();
    if (!bottle.compareTag(tags::Bottle)) return;
    eng::RigidBody* body = bottle.getComponent<eng::RigidBody>().get();
    if (!body) body = &bottle.addComponent<eng::RigidBody>();
    // The mass is set on a body the bottle already had as well, replacing its old value.
    body->mass = kBottleMass;
}

}  // namespace game
