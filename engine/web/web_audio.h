#pragma once
// Sound through the browser's Web Audio: each clip becomes an audio buffer once, each voice a
// buffer source with its own gain (the clip's pitch is its playback rate), through a gain per
// group to the speakers. The browser mixes on its own thread; nothing is mixed here.
// Browsers keep sound off until the page is tapped: the context is resumed on every tap
// (WebPlatform), looped clips started before then are heard from the first tap, and one-shot
// clips asked for before it are skipped (they keep their timing, as with no device).
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_library.h"

namespace eng {

class WebAudio final : public AudioBackend {
public:
    explicit WebAudio(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    ~WebAudio() override;
    /// False (logged) when the browser has no Web Audio.
    bool open();

    int play(const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPitch(int voice, float pitch) override;
    bool isPlaying(int voice) const override;
    float clipLength(const std::string& clip) override;
    void setVoiceGroup(int voice, SoundGroup group) override;
    void setGroupVolume(SoundGroup g, float volume) override;

private:
    struct Clip {
        int id = 0;  // 0: the clip could not be had
        float seconds = 0;
    };
    const Clip& clip(const std::string& name);

    std::string contentDir_;
    std::unordered_map<std::string, Clip> clips_;
    int nextClip_ = 1;
    int nextVoice_ = 1;
};

}  // namespace eng
