/*
 * Starts the referenced audio source on trigger entry, without looking at which collider came in.
 */
#include "game/level/LevelUpSound.h"

#include "engine/audio/audio_source.h"

namespace game {

void LevelUpSound::triggerEnter(eng::Collider&) { audioClip->play(); }

void LevelUpSound::describe(eng::TypeBuilder<LevelUpSound>& t) { ENG_FIELDS(t, audioClip); }

}  // namespace game
