#pragma once
// The live fare meter beside the earnings label: the saved fare total, counted up at each drop
// with a short "+100" that rises and fades, and the coin sound. The earnings label itself keeps
// the text it was given when the level started; this script hands it the saved total at that
// moment (its starting number), so the two read "at the start" and "now".
#include "engine/audio/audio_source.h"
#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class FareMeter : public eng::Script {
public:
    /// Seconds the "+100" stays up.
    static constexpr float kPopSeconds = 1.4f;

    eng::Ref<eng::Text> meterText;
    eng::Ref<eng::Text> popText;
    /// Plays the clip "coin" at each fare (optional).
    eng::Ref<eng::AudioSource> coinSound;

    void enabled() override;
    void firstFrame() override;
    void tick() override;

    /// The total the meter shows.
    int shown() const { return shown_; }
    /// Money as the meter writes it: "$1,250".
    static std::string money(int amount);

    static void describe(eng::TypeBuilder<FareMeter>& t);

private:
    void pop(int amount);
    int shown_ = 0;
    double popStarted_ = -1;  // real seconds; -1 while no pop shows
    eng::Vec2 popHome_{0};
};

}  // namespace game
