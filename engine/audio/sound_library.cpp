/*
 * Produces sound clips by name, from a WAV file when there is one and otherwise from a table of
 * synthesis functions. loadSound() ties the two together: it reads the file, passes the bytes to
 * decodeWav() and falls back to synthesizeSound(). encodeWav() goes the other way and writes a
 * layout that decodeWav() accepts. Clips are mono floats throughout, whatever the file held.
 */
#include "engine/audio/sound_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace eng {

namespace {

using namespace synth;

// Every frequency is a whole number of cycles per second and the clip lasts one second, so it
// loops without a click.
SoundClip engineHum() {
    return render(1.0f, [](float t) {
        // Swings the loudness between 0.5 and 1, 25 times a second.
        const float putt = 0.75f + 0.25f * sine(25, t);
        return 0.5f * putt * (0.6f * triangle(55, t) + 0.3f * sine(110, t) + 0.15f * sine(165, t) + 0.08f * square(220, t));
    });
}

SoundClip click() {
    Noise n;
    // The lambda owns its copy of the noise and advances it once per sample, hence mutable. The
    // seed is the same on each call, so the click comes out identical every time.
    return render(0.04f, [n](float t) mutable {
        // By the end, at 0.04 s, this is down to about 0.002, so the clip needs no release
        // envelope.
        const float decay = std::exp(-t * 160);
        return 0.8f * decay * (0.6f * sine(2200, t) + 0.4f * n.next());
    });
}

SoundClip horn() {
    return render(0.7f, [](float t) {
        // The length here must match the rendered 0.7 s, or the release would be cut off or end
        // early.
        const float e = envelope(t, 0.7f, 0.02f, 0.08f);
        return 0.45f * e * (0.5f * square(392, t) + 0.5f * square(494, t)) * (0.9f + 0.1f * sine(6, t));
    });
}

SoundClip warningBeep() {
    return render(0.25f, [](float t) { return 0.7f * envelope(t, 0.25f, 0.005f, 0.03f) * sine(1000, t); });
}

SoundClip fail() {
    return render(1.2f, [](float t) {
        const float notes[] = {392, 370, 330, 262};
        // Notes change every 0.25 s: t = 0.6 gives index 2. The cap holds the last note from 0.75
        // s on, where t = 1.1 would otherwise give index 4, past the array.
        const int i = std::min(3, static_cast<int>(t / 0.25f));
        // The last note starts at 0.75 s and runs 0.45 s, ending exactly with the 1.2 s clip.
        const float start = 0.25f * static_cast<float>(i), length = i == 3 ? 0.45f : 0.25f;
        const float local = t - start;
        const float wobble = i == 3 ? 1 + 0.02f * sine(7, local) : 1;
        return 0.6f * envelope(local, length, 0.01f, 0.06f) * triangle(notes[i] * wobble, t);
    });
}

SoundClip levelUp() {
    return render(0.9f, [](float t) {
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        float v = 0;
        for (int i = 0; i < 4; ++i) {
            const float local = t - 0.12f * static_cast<float>(i);
            // A note that has not started must be skipped: with a negative local time the decay
            // below would grow above 1 instead of fading.
            if (local < 0) continue;
            const float bell = std::exp(-local * 5);
            v += 0.3f * bell * (sine(notes[i], local) + 0.3f * sine(notes[i] * 2, local));
        }
        return v;
    });
}

using Synth = SoundClip (*)();
// The one list behind both synthesizeSound() and soundNames(); a new built-in sound needs an entry
// here. The names double as the WAV files' base names.
const std::pair<const char*, Synth> kSounds[] = {
    {"engine_hum", engineHum}, {"click", click}, {"horn", horn},
    {"warning_beep", warningBeep}, {"fail", fail}, {"level_up", levelUp},
    // Music loops and the taxi's effects (sounds_music.cpp).
    {"music_menu", musicMenu}, {"music_drive", musicDrive}, {"coin", coin}, {"crash", crash},
    // The result screen's sting and loop (sounds_result.cpp).
    {"gameover_sting", gameOverSting}, {"music_gameover", musicGameOver},
};

// Assembles little-endian values byte by byte, so neither the host's byte order nor alignment
// matters. The top byte is widened first because shifting it as a signed int could overflow.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void putU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void putU16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

}  // namespace

// Leaves `out` untouched when the name is unknown.
bool synthesizeSound(std::string_view name, SoundClip& out) {
    for (const auto& [n, make] : kSounds) {
        if (name == n) {
            out = make();
            return true;
        }
    }
    return false;
}

const std::vector<std::string>& soundNames() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& s : kSounds) v.emplace_back(s.first);
        return v;
    }();
    return names;
}

// Walks the chunks in order, skipping unknown ones, and finishes at the first data chunk. `out` is
// written only once all checks have passed, so a failure leaves it as it was.
bool decodeWav(const std::vector<uint8_t>& bytes, SoundClip& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int channels = 0, rate = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = readU32(chunk + 4);
        // The loop condition guarantees at least 8 bytes from `at`, so this subtraction cannot
        // wrap, whereas adding a huge size to `at` could where size_t is 32 bits.
        if (size > bytes.size() - at - 8) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The size test comes first because the fields read below reach up to byte 16 of the
            // body.
            if (size < 16 || readU16(body) != 1) {
                error = "only uncompressed PCM is supported";
                return false;
            }
            channels = readU16(body + 2);
            rate = static_cast<int>(readU32(body + 4));
            bits = readU16(body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Also catches a data chunk that comes before the format: bits is then still 0.
            if (bits != 16 || channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
                error = "expected 16-bit mono or stereo PCM (fmt chunk first)";
                return false;
            }
            // Rounds down, dropping an incomplete last frame: 10 bytes of stereo make 2 frames.
            const size_t frames = size / static_cast<size_t>(2 * channels);
            out.sampleRate = rate;
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<float>(static_cast<int16_t>(readU16(body + (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2)));
                // Averages the channels, then scales to -1..1: a stereo pair of 16384 and 0 gives
                // 8192 / 32768 = 0.25.
                out.samples[i] = sum / static_cast<float>(channels) / 32768.0f;
            }
            return true;
        }
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    error = "no data chunk";
    return false;
}

std::vector<uint8_t> encodeWav(const SoundClip& clip) {
    const uint32_t dataSize = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<uint8_t> v;
    v.reserve(44 + dataSize);
    for (char c : std::string_view("RIFF")) v.push_back(static_cast<uint8_t>(c));
    // The RIFF size leaves out its own 8-byte header, so it is the 44 header bytes less 8, plus
    // the data.
    putU32(v, 36 + dataSize);
    for (char c : std::string_view("WAVEfmt ")) v.push_back(static_cast<uint8_t>(c));
    putU32(v, 16);
    putU16(v, 1);
    putU16(v, 1);
    putU32(v, static_cast<uint32_t>(clip.sampleRate));
    // Bytes per second: one channel of 2 bytes, so 44100 Hz gives 88200.
    putU32(v, static_cast<uint32_t>(clip.sampleRate * 2));
    putU16(v, 2);
    putU16(v, 16);
    for (char c : std::string_view("data")) v.push_back(static_cast<uint8_t>(c));
    putU32(v, dataSize);
    // Clamping comes first because a sample beyond 1 would not fit in 16 bits. A sample of 0.5
    // becomes 16383.5, rounded to 16384.
    for (float s : clip.samples) putU16(v, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    return v;
}

bool loadSound(const std::string& contentDir, const std::string& name, SoundClip& out) {
    // Names with a slash or ".." never become part of a path, which keeps the lookup inside the
    // sounds folder. They still go to the built-in table below.
    const bool plainName = !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
    if (plainName) {
        const std::string path = contentDir + "/sounds/" + name + ".wav";
        std::ifstream f(path, std::ios::binary);
        if (f) {
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
            std::string error;
            if (decodeWav(bytes, out, error)) return true;
            // A damaged file is logged but not fatal, while a missing one passes silently to the
            // built-in sound.
            log().error("audio", "{}: {}; using the built-in sound", path, error);
        }
    }
    if (synthesizeSound(name, out)) return true;
    log().error("audio", "no sound named \"{}\"", name);
    return false;
}

}  // namespace eng
