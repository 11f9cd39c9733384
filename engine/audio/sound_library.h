#pragma once
// The game's sounds, synthesised in code: tools/make_art writes them to content/sounds/*.wav,
// and the game loads those files, synthesising a sound itself when its file is missing.
//
// Sounds: "engine_hum" (a 1 s loop), "click", "horn", "warning_beep", "fail", "level_up",
// "coin", "crash", and the music loops "music_menu" and "music_drive".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Mono samples in -1..1.
struct SoundClip {
    int sampleRate = 44100;
    std::vector<float> samples;
    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0; }
};

bool synthesizeSound(std::string_view name, SoundClip& out);
const std::vector<std::string>& soundNames();

/// 16-bit PCM WAV files (mono or stereo; stereo is mixed down). False, with the reason, for
/// anything else or a damaged file.
bool decodeWav(const std::vector<uint8_t>& bytes, SoundClip& out, std::string& error);
std::vector<uint8_t> encodeWav(const SoundClip& clip);

/// Loads content/sounds/NAME.wav, else synthesises NAME; logs and returns false when neither.
bool loadSound(const std::string& contentDir, const std::string& name, SoundClip& out);

}  // namespace eng
