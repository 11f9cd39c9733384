#pragma once
// The backend with no sound device: it keeps the voices' timing, so a clip "plays" for as long
// as it lasts (looped clips until stopped), measured on the engine's unscaled clock.
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/core/time.h"

namespace eng {

class NullAudio final : public AudioBackend {
public:
    NullAudio(const Time& clock, std::string contentDir) : clock_(clock), contentDir_(std::move(contentDir)) {}

    int play(const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override { voices_.erase(voice); }
    void setVolume(int voice, float volume) override;
    void setPitch(int voice, float pitch) override;
    bool isPlaying(int voice) const override;
    float clipLength(const std::string& clip) override;

    /// Voices still playing (for tests and the state dump).
    int playingCount() const;
    /// Clip of a voice ("" when it is not playing).
    std::string clipOf(int voice) const;

private:
    struct Voice {
        std::string clip;
        double startedAt = 0;
        double seconds = 0;  // at the pitch it started with
        float volume = 1;
        bool loop = false;
    };
    const Time& clock_;
    std::string contentDir_;
    std::unordered_map<std::string, float> lengths_;
    std::unordered_map<int, Voice> voices_;
    int next_ = 1;
};

}  // namespace eng
