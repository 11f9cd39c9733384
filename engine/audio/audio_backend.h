#pragma once
// Where sounds go: the SDL mixer in a window, the null backend headless. Voices are numbered
// from 1; 0 means "no voice" (the clip was unknown).
#include <string>

namespace eng {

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
};

}  // namespace eng
