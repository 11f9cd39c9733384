#pragma once
// A sound on a scene object. With no backend handed to the engine (headless runs, tests) each
// source keeps time with a null backend of its own, so isPlaying() reads the same everywhere.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace eng {

class AudioBackend;
class NullAudio;

class AudioSource final : public Component {
public:
    std::string clip;  // sound name from the content library
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    /// Mixed with the music (its own volume setting) rather than with the effects.
    bool music = false;

    AudioSource() = default;
    /// A copy (clone) starts silent.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    /// Starts the clip from the beginning (stopping the last play() of this source).
    void play();
    /// Plays the clip once over whatever is playing; isPlaying() does not count it.
    void playOneShot() { playOneShot(clip, 1); }
    void playOneShot(const std::string& otherClip, float volumeScale = 1);
    void stop();
    bool isPlaying() const;
    /// Applies volume and pitch changed by a script to the sound that is playing.
    void setVolume(float v);
    void setPitch(float p);

    void enabled() override;
    void disabled() override;
    void destroyed() override;

private:
    AudioBackend* backend();
    AudioBackend* backendIfAny() const;
    std::string where() const;
    int voice_ = 0;
    std::vector<int> oneShots_;
    std::unique_ptr<NullAudio> fallback_;
};

void registerAudioTypes();

}  // namespace eng
