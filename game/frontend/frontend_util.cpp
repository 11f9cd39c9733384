/*
 * Holds small helpers shared by the menu scripts: one plays a clip on the script's own audio
 * source, one adds without overflow, and one reads a level number strictly.
 */
#include "game/frontend/frontend_util.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/runtime/script.h"

namespace game {

void playClick(eng::Script& s, const std::string& clip) {
    eng::AudioSource* a = s.getComponent<eng::AudioSource>().get();
    if (!a) eng::throwMissing("AudioSource");
    a->playOneShot(clip);
}

int32_t addClamped(int32_t a, int32_t b) {
    // Added in 64 bits, where two 32-bit values cannot overflow, then clamped.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::optional<int> parseLevelNumber(std::string_view text, int last) {
    // Four digits at most and no sign, so the conversion below cannot fail or overflow; "007"
    // gives 7.
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    if (n < 1 || n > last) return std::nullopt;
    return n;
}

}  // namespace game
