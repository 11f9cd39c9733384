/*
 * Filters contacts and trigger entries by tag and starts a colour blink that keeps itself going.
 * Two coroutines hand over to each other, each starting the next, so no per-frame code or stop
 * flag is involved.
 */
#include "game/level/GameOver.h"

#include "game/state/contract.h"

namespace game {

void GameOver::contactBegin(const eng::Contact& contact) { touched(*contact.other); }

void GameOver::triggerEnter(eng::Collider& other) { touched(other.gameObject()); }

void GameOver::touched(const eng::GameObject& other) {
    if (!other.compareTag(tags::CameraTarget)) return;
    // Checked before anything is painted, so an obstacle without a renderer raises an error and
    // starts no blink.
    eng::MeshRenderer* own = self().getComponent<eng::MeshRenderer>().get();
    if (!own) eng::throwMissing("MeshRenderer");
    own->material = redcolor;
    MeshBody->material = redcolor;
    startSequence(changecolor());
}

eng::Sequence GameOver::changecolor() {
    co_await eng::waitSeconds(kBlink);
    MeshBody->material = OriginalMat;
    co_await eng::waitSeconds(kBlink);
    MeshBody->material = redcolor;
    // Counted from the touch, the body is red at 0, original at 0.1 and red at 0.2 seconds;
    // RepeatColor then makes it original at 0.3.
    startSequence(RepeatColor());
}

eng::Sequence GameOver::RepeatColor() {
    co_await eng::waitSeconds(kBlink);
    startSequence(changecolor());
    MeshBody->material = OriginalMat;
    co_await eng::waitSeconds(kBlink);
    MeshBody->material = redcolor;
}

void GameOver::describe(eng::TypeBuilder<GameOver>& t) {
    ENG_FIELDS(t, MeshBody);
    t.custom("redcolor", "material", [](const GameOver& g) { return eng::materialJson(g.redcolor); },
             [](GameOver& g, const eng::Json& v, eng::FieldLoader&) { g.redcolor = eng::loadMaterial(v); });
    t.custom("OriginalMat", "material", [](const GameOver& g) { return eng::materialJson(g.OriginalMat); },
             [](GameOver& g, const eng::Json& v, eng::FieldLoader&) { g.OriginalMat = eng::loadMaterial(v); });
}

}  // namespace game
