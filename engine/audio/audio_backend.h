#pragma once
// Where sounds go: the SDL mixer in a window, the null backend headless. Voices are numbered
// from 1; 0 means "no voice" (the clip was unknown).
#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

/// Volume and pitch as every backend keeps them. A value that is not a number (a script that
/// divided by zero) reads as silence or normal pitch: the mixer must never step by NaN.
inline float saneVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
inline float sanePitch(float p) { return std::isnan(p) ? 1.0f : std::clamp(p, 0.05f, 4.0f); }

/// Voices mix in groups whose volumes the player sets apart (the settings' music and effects).
enum class SoundGroup { Effects, Music };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` (a sound name from the content library). Returns the voice, or 0.
    virtual int play(const std::string& clip, float volume, float pitch, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setPitch(int voice, float pitch) = 0;
    virtual bool isPlaying(int voice) const = 0;
    /// Seconds of the clip at normal pitch; 0 when unknown.
    virtual float clipLength(const std::string& clip) = 0;
    /// Puts a voice in a group (every voice starts among the effects).
    virtual void setVoiceGroup(int /*voice*/, SoundGroup /*group*/) {}
    /// A group's volume (0..1), applied over each voice's own; 1 at first.
    virtual void setGroupVolume(SoundGroup g, float volume) { groupVolume_[static_cast<int>(g)] = saneVolume(volume); }
    float groupVolume(SoundGroup g) const { return groupVolume_[static_cast<int>(g)]; }

protected:
    float groupVolume_[2] = {1, 1};
};

}  // namespace eng
