// The music loops and the taxi's coin and crash, made in code like every other sound. The loops
// are written note by note into a buffer whose end wraps round to its start, so a note ringing
// past the last bar sounds on at the top of the next pass: the loop has no seam.
#include "engine/audio/synth.h"

namespace eng::synth {

// Calm and bright for the menus: Cmaj7, Am7, Fmaj7, G6 at 96 beats a minute, an arpeggio over
// soft chords and a round bass.
SoundClip musicMenu() {
    Loop loop(96, 16);
    const float chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const float bass[4] = {36, 33, 29, 31};
    const int arpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    const float bar = 4 * loop.beatSeconds();
    for (int c = 0; c < 4; ++c) {
        const float at = 4.0f * static_cast<float>(c);
        for (float note : chords[c]) loop.add(at, bar, pad(note, 0.06f, bar));
        loop.add(at, bar, pad(bass[c], 0.22f, bar * 0.95f));
        for (int i = 0; i < 8; ++i) loop.add(at + 0.5f * static_cast<float>(i), 1.2f, pluck(chords[c][arpeggio[i]] + 12, 0.16f, 4));
    }
    return loop.clip(1.0f);
}

// Driving: A minor at 124 beats a minute, four on the floor, off-beat hats, a pumping bass and a
// pentatonic riff that answers itself in the second half.
SoundClip musicDrive() {
    Loop loop(124, 32);
    const float roots[4] = {45, 41, 48, 43};  // A, F, C, G
    const float riff[2][8] = {{69, 72, 74, 76, 74, 72, 69, 67}, {69, 72, 74, 79, 76, 74, 72, 74}};
    uint32_t seed = 7;
    for (int beat = 0; beat < 32; ++beat) {
        const float b = static_cast<float>(beat);
        loop.add(b, 0.4f, kick());
        loop.add(b + 0.5f, 0.12f, hat(seed++));
        if (beat % 2 == 1) loop.add(b, 0.3f, snare(seed++));
        const float root = roots[(beat / 4) % 4];
        for (int half = 0; half < 2; ++half)
            loop.add(b + 0.5f * static_cast<float>(half), 0.22f, pluck(root + (half ? 12.0f : 0.0f), 0.32f, 9));
    }
    for (int bar = 0; bar < 8; ++bar) {
        const float(&line)[8] = riff[bar < 4 ? 0 : 1];
        if (bar % 2 == 1) continue;  // the riff breathes every other bar
        for (int i = 0; i < 8; ++i) loop.add(4.0f * static_cast<float>(bar) + 0.5f * static_cast<float>(i), 0.5f, pluck(line[i], 0.15f, 6));
    }
    return loop.clip(0.9f);
}

// Two quick rising blips, as a coin drops into the meter.
SoundClip coin() {
    return render(0.35f, [](float t) {
        const float f = t < 0.08f ? 987.77f : 1318.5f;
        const float local = t < 0.08f ? t : t - 0.08f;
        return 0.5f * envelope(t, 0.35f, 0.001f, 0.05f) * std::min(1.0f, local * 400) * std::exp(-local * 9) *
               (0.6f * square(f, t) + 0.4f * sine(f, t));
    });
}

// A dull thump with breaking glass over it.
SoundClip crash() {
    Noise n{0xC0FFEEu};
    return render(0.9f, [n](float t) mutable {
        const float thump = std::exp(-t * 9) * std::sin(kTau * (40 * t + 60 * (1 - std::exp(-t * 25)) / 25));
        const float noise = n.next();
        const float glass = std::exp(-t * 5) * noise * (0.5f + 0.5f * sine(3.7f, t + 0.2f));
        return envelope(t, 0.9f, 0.001f, 0.1f) * (0.9f * thump + 0.45f * glass);
    });
}

}  // namespace eng::synth
