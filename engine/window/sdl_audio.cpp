/*
 * Plays sound clips by mixing voices into SDL's float stereo stream. open() starts the device,
 * whose callback then runs mix() on SDL's audio thread, while the other calls add, change or
 * remove voices. Both sides share the voice list: SDL holds the device lock during the callback,
 * so the methods that touch the list take the same lock. Clips are loaded by name on first use and
 * kept, failed loads included.
 */
#include "engine/window/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"

namespace eng {

namespace {
/// Holds SDL's device lock for a scope (a no-op without a device).
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) {
        if (d_) SDL_LockAudioDevice(d_);
    }
    ~DeviceLock() {
        if (d_) SDL_UnlockAudioDevice(d_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID d_;
};
/// Sends stderr to /dev/null for a scope. The sound libraries under SDL (ALSA above all) print
/// their own lines while they probe for a device; the log says in one line what came of it.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered belongs on the real stderr, so it goes out before the switch.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Whatever was buffered during the scope must drain into /dev/null before the saved
        // descriptor comes back.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

SdlAudio::~SdlAudio() {
    // Closing the device ends the callback, which must happen before the voices and clips it reads
    // are destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open() {
    if (!openDevice()) {
        log().warn("audio", "no sound device ({}); the game plays without sound", SDL_GetError());
        return false;
    }
    // The device opens paused, so the mixer's rate is settled here before the callback first runs.
    deviceRate_ = obtainedRate_;
    log().info("audio", "sound on \"{}\" at {} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", deviceRate_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SdlAudio::openDevice() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioInit_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts everything else, so mix() can count
    // on float stereo.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    obtainedRate_ = have.freq;
    return device_ != 0;
}

std::shared_ptr<const SoundClip> SdlAudio::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto c = std::make_shared<SoundClip>();
    std::shared_ptr<const SoundClip> loaded;
    if (loadSound(contentDir_, name, *c) && !c->samples.empty()) loaded = c;
    // A failed load is stored as null, so later requests for that name don't try again.
    clips_[name] = loaded;
    return loaded;
}

float SdlAudio::clipLength(const std::string& name) {
    auto c = clip(name);
    return c ? c->seconds() : 0;
}

int SdlAudio::play(const std::string& name, float volume, float pitch, bool loop) {
    // The clip is fetched before the lock is taken, so a slow load doesn't hold up the audio
    // callback.
    auto c = clip(name);
    if (!c) return 0;
    DeviceLock lock(device_);
    // mix() only marks finished voices; they are erased here, which keeps that work off the audio
    // thread.
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
    Voice v;
    // Ids start at 1, which leaves 0 to mean that nothing was started.
    v.id = next_++;
    v.clip = std::move(c);
    v.volume = saneVolume(volume);
    v.pitch = sanePitch(pitch);
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void SdlAudio::stop(int voice) {
    DeviceLock lock(device_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SdlAudio::setVolume(int voice, float volume) {
    DeviceLock lock(device_);
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = saneVolume(volume);
}

void SdlAudio::setPitch(int voice, float pitch) {
    DeviceLock lock(device_);
    for (Voice& v : voices_)
        if (v.id == voice) v.pitch = sanePitch(pitch);
}

void SdlAudio::setVoiceGroup(int voice, SoundGroup group) {
    DeviceLock lock(device_);
    for (Voice& v : voices_)
        if (v.id == voice) v.group = group;
}

void SdlAudio::setGroupVolume(SoundGroup g, float volume) {
    DeviceLock lock(device_);  // the mixer reads the volumes on its own thread
    AudioBackend::setGroupVolume(g, volume);
}

bool SdlAudio::isPlaying(int voice) const {
    DeviceLock lock(device_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice && !v.done; });
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    // One frame is two floats, 8 bytes, so a length of 8192 means 1024 frames.
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void SdlAudio::mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& v : voices_) {
        if (v.done) continue;
        const std::vector<float>& s = v.clip->samples;
        const double n = static_cast<double>(s.size());
        // Clip samples to advance per output frame: a 24000 Hz clip at pitch 1 on a 48000 Hz
        // device moves 0.5.
        const double step = v.pitch * v.clip->sampleRate / deviceRate_;
        const float gain = v.volume * groupVolume(v.group);
        for (int i = 0; i < frames; ++i) {
            // Checked before each read, so the index below stays inside the clip.
            if (v.position >= n) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                // The remainder keeps the fraction across the loop point: with 100 samples, 100.5
                // becomes 0.5. clip() rejects empty clips, so n is above zero.
                v.position = std::fmod(v.position, n);
            }
            // Linear interpolation between neighbouring samples (wrapping for loops).
            const size_t a = static_cast<size_t>(v.position);
            // After the last sample a loop blends towards the first one; a single play holds the
            // last.
            const size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
            const float t = static_cast<float>(v.position - static_cast<double>(a));
            const float x = (s[a] * (1 - t) + s[b] * t) * gain;
            out[i * 2] += x;
            out[i * 2 + 1] += x;
            v.position += step;
        }
    }
    // Many voices at once must not wrap around: soften peaks instead.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace eng
