/*
 * Shared helpers for walking figures: one moves a walker a frame, others look up clips and
 * children, and one releases a group to walk. The need lookups throw when something is missing,
 * while findClip returns null.
 */
#include "game/taxi/walker.h"

#include "game/state/contract.h"
#include "game/taxi/PassengerEnterAI.h"

namespace game::walker {

void step(eng::GameObject& self, const eng::GameObject& goal, float dt, float speed) {
    const eng::Vec3 toGoal = goal.position() - self.position();
    // Standing on the goal gives no direction: keep facing the way the walker faces.
    if (glm::dot(toGoal, toGoal) > 1e-12f)
        self.setRotation(eng::slerp(self.rotation(), eng::lookRotation(toGoal), dt * kTurnRate));
    // Runs after the turn, so it follows the new facing. There is no arrival check; the distance
    // is the same even on the goal.
    self.translate(eng::axis::forward * (dt * speed), eng::Space::Self);
}

eng::Animation& needClip(const eng::GameObject& figure, std::string_view clip) {
    eng::Animation* a = figure.getComponent<eng::Animation>().get();
    if (!a) eng::throwMissing("Animation");
    // Clip names come from the scene contract: string literals, so data() is terminated.
    if (!a->clip(clip)) eng::throwMissing(clip.data());
    return *a;
}

eng::Animation* findClip(const eng::GameObject* figure, std::string_view clip) {
    if (!figure) return nullptr;
    eng::Animation* a = figure->getComponent<eng::Animation>().get();
    return a && a->clip(clip) ? a : nullptr;
}

void sendWalking(const eng::GameObject& holder) {
    bool broken = false;
    for (eng::GameObject* w : holder.children()) {
        // Throwing here would leave the later children unsent, so a gap is only noted until the
        // loop ends.
        if (auto* ai = w->getComponent<PassengerEnterAI>().get()) ai->isBusArrive = true;
        else broken = true;
    }
    if (broken) eng::throwMissing("PassengerEnterAI");
}

eng::GameObject& needChild(const eng::GameObject& o, int index, const char* what) {
    eng::GameObject* c = o.child(index).get();
    if (!c) eng::throwMissing(what);
    return *c;
}

}  // namespace game::walker
