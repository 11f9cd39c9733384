#pragma once
// Sound through SDL: voices are mixed in SDL's audio callback (float stereo); clips are loaded
// once (content/sounds/*.wav or synthesised) and resampled on the fly. Without a sound device
// open() fails and the desktop hands the engine no backend: sources then keep time on their own.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_library.h"

namespace eng {

class SdlAudio final : public AudioBackend {
public:
    explicit SdlAudio(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    ~SdlAudio() override;
    /// Opens the default device; false (logged) when there is none.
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
    struct Voice {
        int id = 0;
        std::shared_ptr<const SoundClip> clip;
        double position = 0;  // in the clip's samples
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool done = false;
        SoundGroup group = SoundGroup::Effects;
    };
    std::shared_ptr<const SoundClip> clip(const std::string& name);
    /// SDL's audio and the default device, with the drivers' own chatter kept off stderr.
    bool openDevice();
    static void callback(void* self, Uint8* stream, int len);
    void mix(float* out, int frames);

    std::string contentDir_;
    SDL_AudioDeviceID device_ = 0;
    int deviceRate_ = 48000;
    int obtainedRate_ = 48000;
    bool audioInit_ = false;
    std::unordered_map<std::string, std::shared_ptr<const SoundClip>> clips_;
    std::vector<Voice> voices_;  // guarded by the device lock
    int next_ = 1;
};

}  // namespace eng
