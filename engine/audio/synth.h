#pragma once
// Building blocks of the game's synthesised sounds (engine/audio/sound_library.cpp, the music
// in engine/audio/sounds_music.cpp and the result screens' in engine/audio/sounds_result.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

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

// --- music: notes written into a loop -----------------------------------------------------

inline float hz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

class Loop {
public:
    Loop(float bpm, float beats) : beat_(60.0f / bpm), buffer_(static_cast<size_t>(beats * 60.0f / bpm * kRate), 0.0f) {}

    float beatSeconds() const { return beat_; }
    /// Adds voice(t) from `atBeat` for `seconds` (t in seconds since the note's start).
    template <class F>
    void add(float atBeat, float seconds, F voice) {
        const size_t start = static_cast<size_t>(atBeat * beat_ * kRate);
        const size_t count = static_cast<size_t>(seconds * kRate);
        for (size_t i = 0; i < count; ++i)
            buffer_[(start + i) % buffer_.size()] += voice(static_cast<float>(i) / kRate);
    }
    SoundClip clip(float gain) const {
        SoundClip c;
        c.sampleRate = kRate;
        c.samples.resize(buffer_.size());
        for (size_t i = 0; i < buffer_.size(); ++i) c.samples[i] = std::tanh(buffer_[i] * gain);
        return c;
    }

private:
    float beat_;
    std::vector<float> buffer_;
};

/// A plucked tone: quick attack, exponential fall.
inline auto pluck(float midi, float level, float decay) {
    const float f = hz(midi);
    return [=](float t) { return level * std::min(1.0f, t * 200) * std::exp(-t * decay) * (0.7f * triangle(f, t) + 0.3f * sine(2 * f, t)); };
}

/// A held tone with soft ends, `length` seconds long.
inline auto pad(float midi, float level, float length) {
    const float f = hz(midi);
    return [=](float t) { return level * envelope(t, length, 0.4f, 0.6f) * (sine(f, t) + 0.25f * sine(2 * f, t)); };
}

inline auto kick() {
    // The pitch falls from 120 Hz to 45 Hz as it thumps (the phase is the pitch's integral).
    return [](float t) { return 0.9f * std::exp(-t * 14) * std::sin(kTau * (45 * t + 75 * (1 - std::exp(-t * 30)) / 30)); };
}

inline auto hat(uint32_t seed) {
    return [n = Noise{seed}](float t) mutable { return 0.18f * std::exp(-t * 70) * n.next(); };
}

inline auto snare(uint32_t seed) {
    return [n = Noise{seed}](float t) mutable { return std::exp(-t * 22) * (0.35f * n.next() + 0.25f * sine(185, t)); };
}

// The sounds of engine/audio/sounds_music.cpp.
SoundClip musicMenu();
SoundClip musicDrive();
SoundClip coin();
SoundClip crash();
// The result screen's (engine/audio/sounds_result.cpp).
SoundClip gameOverSting();
SoundClip musicGameOver();

}  // namespace eng::synth
