/*
 * Throws the children of a broken prop apart on the first frame, giving each rigid body a velocity
 * away from the root and a random spin. Children without a rigid body stay as they are.
 */
#include "game/props/FlyApart.h"

namespace game {

void FlyApart::firstFrame() {
    const eng::Vec3 centre = self().position();
    for (eng::GameObject* part : self().children()) {
        eng::RigidBody* body = part->getComponent<eng::RigidBody>().get();
        if (!body) continue;
        eng::Vec3 out = part->position() - centre;
        // Only the horizontal offset sets the direction; the upward part comes from lift alone.
        out.y = 0;
        // A part straight above or below the centre has no outward direction, so it gets a random
        // one. The second length test keeps normalize from dividing by zero if that draw is itself
        // almost nil.
        if (glm::dot(out, out) < 1e-6f) out = eng::Vec3(engine().randomValue() - 0.5f, 0, engine().randomValue() - 0.5f);
        if (glm::dot(out, out) > 1e-12f) out = glm::normalize(out);
        // With random values from 0 to 1 the factor runs from 0.6 to 1.4, so the default speed of
        // 4 gives 2.4 to 5.6. Outward and upward speed share it, so a part's launch angle does not
        // change.
        const float jitter = 0.6f + 0.8f * engine().randomValue();
        body->setVelocity(out * (speed * jitter) + eng::Vec3(0, lift * jitter, 0));
        // Each draw lies within half a unit of zero, so doubling spin makes the limit spin itself:
        // 0.5 * 2 * 360 is 360 degrees per second either way.
        body->setAngularVelocity(eng::Vec3(engine().randomValue() - 0.5f, engine().randomValue() - 0.5f,
                                           engine().randomValue() - 0.5f) * (2 * spin));
    }
}

void FlyApart::describe(eng::TypeBuilder<FlyApart>& t) {
    ENG_FIELDS(t, speed, lift, spin);
}

}  // namespace game
