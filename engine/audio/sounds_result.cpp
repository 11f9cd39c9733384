// The result screen's music: a short sting as the crash screen opens, then a quiet loop under
// the retry buttons. Same voices as the menu and the drive (engine/audio/synth.h), so the
// three belong together; slower and in A minor, a shrug rather than a punishment.
#include "engine/audio/synth.h"

namespace eng::synth {

// Three falling notes and a soft low chord: "not this time".
SoundClip gameOverSting() {
    Loop sting(100, 4);  // 2.4 s, long enough that nothing wraps round
    const float fall[3] = {76, 75, 74};  // E5, D#5, D5
    for (int i = 0; i < 3; ++i) sting.add(0.5f * static_cast<float>(i), 0.45f, pluck(fall[i], 0.3f, 5));
    const float chord[4] = {45, 57, 60, 64};  // A minor, with the A below
    for (float note : chord) sting.add(1.5f, 1.0f, pad(note, note < 50 ? 0.3f : 0.12f, 1.0f));
    sting.add(1.5f, 0.7f, pluck(69, 0.22f, 3));
    sting.add(1.5f, 0.4f, kick());
    return sting.clip(1.0f);
}

// Am7, Fmaj7, Dm7, E7 at 84 beats a minute: soft chords, a round bass and a plucked line that
// climbs back up at the end of each pass, as if to say "once more".
SoundClip musicGameOver() {
    Loop loop(84, 16);
    const float chords[4][4] = {{57, 60, 64, 67}, {53, 57, 60, 64}, {50, 53, 57, 60}, {52, 56, 59, 62}};
    const float bass[4] = {33, 29, 26, 28};
    const float line[4][4] = {{76, 72, 69, 72}, {72, 69, 65, 69}, {69, 65, 62, 65}, {68, 71, 74, 76}};
    const float bar = 4 * loop.beatSeconds();
    uint32_t seed = 11;
    for (int c = 0; c < 4; ++c) {
        const float at = 4.0f * static_cast<float>(c);
        for (float note : chords[c]) loop.add(at, bar, pad(note, 0.055f, bar));
        loop.add(at, bar, pad(bass[c], 0.2f, bar * 0.95f));
        for (int i = 0; i < 4; ++i) {
            loop.add(at + static_cast<float>(i), 1.6f, pluck(line[c][i], 0.14f, 3));
            if (i % 2 == 1) loop.add(at + static_cast<float>(i), 0.12f, hat(seed++));
        }
    }
    return loop.clip(1.0f);
}

}  // namespace eng::synth
