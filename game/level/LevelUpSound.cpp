#include "game/level/LevelUpSound.h"

#include "engine/audio/audio_source.h"

namespace game {

void LevelUpSound::triggerEnter(eng::Collider&) { audioClip->play(); }

void LevelUpSound::describe(eng::TypeBuilder<LevelUpSound>& t) { t.field("audioClip", &LevelUpSound::audioClip); }

}  // namespace game
