/*
 * Starts a scene's music and moves its volume towards a goal each frame. The first frame applies
 * the saved settings, fixes the base volume and sets when the loop is due; later frames start it
 * at that time and scale the base by the duck factor.
 */
#include "game/level/GameMusic.h"

#include <algorithm>

#include "game/level/FreeModeGameManager.h"
#include "game/state/settings.h"

namespace game {

void GameMusic::firstFrame() {
    Settings::load(prefs()).apply(engine());
    if (!music) music = getComponent<eng::AudioSource>();
    // By default the level manager's result panels: level complete and failed.
    if (FreeModeGameManager* manager = FreeModeGameManager::instance.get(); manager && duckWhile.empty())
        duckWhile = {manager->levelComplete, manager->gameoverpanel};
    eng::AudioSource& m = *music;
    base_ = m.volume;
    m.music = true;
    m.loop = true;
    lastTick_ = time().realNow;
    loopAt_ = lastTick_;
    // With a sting and introSeconds of 4, the loop is due 4 real seconds from now; without one it
    // starts at once.
    if (eng::AudioSource* sting = intro.get()) {
        sting->music = true;
        sting->loop = false;
        sting->play();
        loopAt_ += introSeconds;
    }
    startLoopWhenDue();
}

void GameMusic::startLoopWhenDue() {
    if (loopAt_ < 0 || time().realNow < loopAt_) return;
    loopAt_ = -1;
    if (!music->isPlaying()) music->play();
}

bool GameMusic::ducked() const {
    return std::any_of(duckWhile.begin(), duckWhile.end(), [](const eng::Ref<eng::GameObject>& o) {
        const eng::GameObject* p = o.get();
        return p && p->activeInHierarchy();
    });
}

void GameMusic::tick() {
    eng::OperationScope op;
    startLoopWhenDue();
    const double now = time().realNow;
    const float dt = static_cast<float>(now - lastTick_);
    lastTick_ = now;
    const float goal = ducked() ? duckTo : 1.0f;
    // At the default rate of 2.5, sinking from 1 to 0.25 takes 0.3 seconds; min and max stop the
    // step at the goal.
    const float step = fadeRate * dt;
    level_ = level_ < goal ? std::min(goal, level_ + step) : std::max(goal, level_ - step);
    music->setVolume(base_ * level_);
}

void GameMusic::describe(eng::TypeBuilder<GameMusic>& t) {
    ENG_FIELDS(t, music, duckWhile, duckTo, fadeRate, intro, introSeconds);
}

}  // namespace game
