#pragma once
// A scene's music: its AudioSource loops the scene's tune in the music group, at the player's
// music volume (the settings, applied when the scene starts). While any of `duckWhile` shows
// (the level-complete panel, the crash panel) the music sinks to `duckTo` of its volume, so
// the result's own sounds come through, and rises again afterwards. It fades on real time:
// those panels slow the game a hundredfold. A scene may open on a sting (`intro`, in the music
// group too): the loop then starts `introSeconds` of real time later.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/runtime/script.h"

namespace game {

class GameMusic : public eng::Script {
public:
    /// The looping music; the first AudioSource on this object when not set.
    eng::Ref<eng::AudioSource> music;
    /// The panels the music gives way to; the level manager's complete and failed panels when empty.
    std::vector<eng::Ref<eng::GameObject>> duckWhile;
    float duckTo = 0.25f;
    /// Share of the volume the duck moves a second.
    float fadeRate = 2.5f;
    /// Played once as the scene starts, before the loop (none when not set).
    eng::Ref<eng::AudioSource> intro;
    /// Real seconds from the intro's start to the loop's.
    float introSeconds = 0;

    void firstFrame() override;
    void tick() override;

    /// Current duck factor, 1 at full volume.
    float level() const { return level_; }

    static void describe(eng::TypeBuilder<GameMusic>& t);

private:
    bool ducked() const;
    void startLoopWhenDue();
    float base_ = 1;
    float level_ = 1;
    double lastTick_ = -1;
    double loopAt_ = -1;  // real time the loop is due; -1 once it plays
};

}  // namespace game
