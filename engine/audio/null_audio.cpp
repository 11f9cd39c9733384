/*
 * Imitates playback by arithmetic: play() notes the start time and the duration, and isPlaying()
 * compares them with the clock. Nothing has to be updated per frame.
 */
#include "engine/audio/null_audio.h"

#include <algorithm>

#include "engine/audio/sound_library.h"

namespace eng {

float NullAudio::clipLength(const std::string& clip) {
    // Failures are cached as 0 too, so an unknown clip is searched for and logged once per
    // backend.
    auto it = lengths_.find(clip);
    if (it != lengths_.end()) return it->second;
    SoundClip c;
    const float seconds = loadSound(contentDir_, clip, c) ? c.seconds() : 0;
    lengths_.emplace(clip, seconds);
    return seconds;
}

int NullAudio::play(const std::string& clip, float volume, float pitch, bool loop) {
    const float length = clipLength(clip);
    if (length <= 0) return 0;
    const int id = next_++;
    // Pitch scales the duration: a 2 s clip lasts 1 s at pitch 2 and 4 s at pitch 0.5.
    voices_[id] = Voice{clip, clock_.realNow, length / sanePitch(pitch), saneVolume(volume), loop};
    return id;
}

void NullAudio::setVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = saneVolume(volume);
}

// A voice's duration is fixed in play(), so a later pitch change does not move its end.
void NullAudio::setPitch(int, float) {}

bool NullAudio::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    return it->second.loop || clock_.realNow - it->second.startedAt < it->second.seconds;
}

int NullAudio::playingCount() const {
    // Finished voices stay in the map until stop(), so its size would count too many.
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [this](const auto& v) { return isPlaying(v.first); }));
}

std::string NullAudio::clipOf(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && isPlaying(voice) ? it->second.clip : std::string();
}

}  // namespace eng
