#pragma once
// Building blocks of the game's synthesised sounds (engine/audio/sound_library.cpp and the
// music in engine/audio/sounds_music.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/audio/sound_library.h"

namespace eng::synth {

inline constexpr float kTau = 6.28318530718f;
inline constexpr int kRate = 44100;

inline float sine(float hz, float t) { return std::sin(kTau * hz * t); }
inline float square(float hz, float t) { return sine(hz, t) >= 0 ? 1.0f : -1.0f; }
inline float triangle(float hz, float t) {
    const float x = hz * t - std::floor(hz * t);
    return 4 * std::abs(x - 0.5f) - 1;
}
/// Rises over `attack` seconds, falls over the last `release` seconds of `length`.
inline float envelope(float t, float length, float attack, float release) {
    float e = 1;
    if (t < attack) e = t / attack;
    if (t > length - release) e = std::min(e, std::max(0.0f, (length - t) / release));
    return e;
}

struct Noise {
    uint32_t state = 0x12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

/// `seconds` of f(t), softly limited to -1..1.
inline SoundClip render(float seconds, const std::function<float(float)>& f) {
    SoundClip c;
    c.sampleRate = kRate;
    c.samples.resize(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = std::tanh(f(static_cast<float>(i) / kRate));
    return c;
}

// The sounds of engine/audio/sounds_music.cpp.
SoundClip musicMenu();
SoundClip musicDrive();
SoundClip coin();
SoundClip crash();

}  // namespace eng::synth
