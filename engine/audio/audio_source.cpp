/*
 * Turns a source's clip settings into voices on an audio backend and remembers the voice numbers,
 * so the sounds can be stopped or adjusted later. play() holds one main voice and playOneShot()
 * adds to a list beside it. stop() silences both kinds, and disabling or destroying the source
 * goes through it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/null_audio.h"
#include "engine/runtime/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/types.h"

namespace eng {

// Voice numbers and the fallback backend are left out on purpose, or a clone could stop the
// original's sounds. A new setting must be added to this list by hand.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), pitch(o.pitch), loop(o.loop), playOnAwake(o.playOnAwake), music(o.music) {}

// Defined here because destroying the fallback needs the complete NullAudio type, which the header
// only forward-declares.
AudioSource::~AudioSource() = default;

// Never creates a backend, so stopping or querying a source that has not played costs nothing.
AudioBackend* AudioSource::backendIfAny() const {
    if (AudioBackend* a = engine().audio()) return a;
    return fallback_.get();
}

AudioBackend* AudioSource::backend() {
    if (AudioBackend* a = engine().audio()) return a;
    if (!fallback_) fallback_ = std::make_unique<NullAudio>(engine().time(), engine().config().contentDir);
    return fallback_.get();
}

std::string AudioSource::where() const { return gameObject().path(); }

void AudioSource::play() {
    if (!isLive()) {
        log().warn("audio", "AudioSource on \"{}\" is not active: cannot play \"{}\"", where(), clip);
        return;
    }
    AudioBackend* a = backend();
    // Must come before the next line overwrites the number, or a looped clip would play on with no
    // way to reach it.
    if (voice_) a->stop(voice_);
    voice_ = a->play(clip, volume, pitch, loop);
    if (voice_ && music) a->setVoiceGroup(voice_, SoundGroup::Music);
    if (!voice_) log().error("audio", "AudioSource on \"{}\": cannot play \"{}\"", where(), clip);
}

void AudioSource::playOneShot(const std::string& otherClip, float volumeScale) {
    if (!isLive()) {
        log().warn("audio", "AudioSource on \"{}\" is not active: cannot play \"{}\"", where(), otherClip);
        return;
    }
    AudioBackend* a = backend();
    // Finished one-shots are dropped here, which keeps the list from growing with each shot.
    std::erase_if(oneShots_, [a](int v) { return !a->isPlaying(v); });
    if (const int v = a->play(otherClip, volume * volumeScale, pitch, false)) {
        if (music) a->setVoiceGroup(v, SoundGroup::Music);
        oneShots_.push_back(v);
    } else log().error("audio", "AudioSource on \"{}\": cannot play \"{}\"", where(), otherClip);
}

void AudioSource::stop() {
    AudioBackend* a = backendIfAny();
    if (!a) return;
    if (voice_) a->stop(voice_);
    voice_ = 0;
    for (int v : oneShots_) a->stop(v);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioBackend* a = backendIfAny();
    return a && voice_ && a->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    // The field keeps the clamped value, so 1.5 is stored as 1. One-shots already sounding keep
    // the volume they started with.
    volume = saneVolume(v);
    if (AudioBackend* a = backendIfAny(); a && voice_) a->setVolume(voice_, volume);
}

void AudioSource::setPitch(float p) {
    pitch = sanePitch(p);
    if (AudioBackend* a = backendIfAny(); a && voice_) a->setPitch(voice_, pitch);
}

void AudioSource::enabled() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::disabled() { stop(); }
void AudioSource::destroyed() { stop(); }

void registerAudioTypes() {
    registerType<AudioSource>("AudioSource", false, [](TypeBuilder<AudioSource>& t) {
        ENG_FIELDS(t, clip, volume, pitch, loop, playOnAwake, music);
        ENG_OPS(t, play, stop);
        // The cast picks the overload without arguments.
        t.op("playOneShot", static_cast<void (AudioSource::*)()>(&AudioSource::playOneShot));
    });
}

}  // namespace eng
