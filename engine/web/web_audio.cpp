/*
 * Plays named clips by driving a Web Audio graph that lives on the page. The C++ side loads each
 * clip once, hands out clip and voice numbers and passes them to the JavaScript functions, which
 * keep the buffers and sources under those numbers. Sound flows from a source through its voice's
 * gain and a group's gain to the output. open() must have succeeded before a clip is loaded or
 * played, because those two functions use the graph without checking for it.
 */
#include "engine/web/web_audio.h"

#include <emscripten.h>

#include "engine/core/log.h"

// clang-format off
// The sound graph lives on the page, in Module.taxiAudio: the context, the two group gains,
// the clips' buffers by number and the voices by number.
EM_JS(int, taxi_audio_open, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var ctx = new Ctx();
    var groups = [ctx.createGain(), ctx.createGain()];
    groups[0].connect(ctx.destination);
    groups[1].connect(ctx.destination);
    Module.taxiAudio = {ctx: ctx, groups: groups, clips: {}, voices: {}};
    return ctx.sampleRate | 0;
});

EM_JS(void, taxi_audio_close, (), {
    var a = Module.taxiAudio;
    if (!a) return;
    a.ctx.close();
    Module.taxiAudio = null;
});

// Makes a mono buffer. The samples pointer is a byte address and HEAPF32 counts 4-byte floats,
// hence the shift: address 4096 is index 1024. The samples are copied, so the caller may free its
// own afterwards.
EM_JS(void, taxi_audio_clip, (int id, const float* samples, int count, int rate), {
    var a = Module.taxiAudio;
    var buffer = a.ctx.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    a.clips[id] = buffer;
});

EM_JS(void, taxi_audio_play, (int voice, int clip, float volume, float pitch, int loop, double seconds), {
    var a = Module.taxiAudio;
    // Before the first tap the context is suspended: a one-shot started now would play late,
    // all at once, on the tap. It keeps its time instead; loops wait for the tap.
    if (a.ctx.state !== "running" && !loop) {
        // A silent voice has only an end time: a 3 second clip at pitch 1.5 counts as playing for
        // 1000 * 3 / 1.5 = 2000 ms.
        a.voices[voice] = {until: performance.now() + 1000 * seconds / pitch};
        return;
    }
    var source = a.ctx.createBufferSource();
    source.buffer = a.clips[clip];
    source.loop = !!loop;
    source.playbackRate.value = pitch;
    var gain = a.ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(a.groups[0]);
    var v = {source: source, gain: gain, ended: false};
    source.onended = function() { v.ended = true; delete a.voices[voice]; };
    a.voices[voice] = v;
    source.start();
});

EM_JS(void, taxi_audio_stop, (int voice), {
    var a = Module.taxiAudio, v = a && a.voices[voice];
    if (!v) return;
    if (v.source) {
        // The entry is deleted below, so the handler has nothing left to do when the stopped
        // source ends.
        v.source.onended = null;
        try { v.source.stop(); } catch (e) {}
        v.gain.disconnect();
    }
    delete a.voices[voice];
});

// what: 0 volume, 1 pitch, 2 group (value 0 effects, 1 music)
EM_JS(void, taxi_audio_set, (int voice, int what, float value), {
    var a = Module.taxiAudio, v = a && a.voices[voice];
    if (!v || !v.source) return;
    if (what === 0) v.gain.gain.value = value;
    if (what === 1) v.source.playbackRate.value = value;
    if (what === 2) {
        // Without this the voice would feed both groups at once, since connect adds a route and
        // does not replace the old one.
        v.gain.disconnect();
        v.gain.connect(a.groups[value > 0.5 ? 1 : 0]);
    }
});

// A voice that was stopped or has ended is no longer in the table and reads as not playing. A
// silent one-shot goes by the clock, and its entry stays until it is stopped or the graph is
// closed.
EM_JS(int, taxi_audio_playing, (int voice), {
    var a = Module.taxiAudio, v = a && a.voices[voice];
    if (!v) return 0;
    if (v.until !== undefined) return performance.now() < v.until ? 1 : 0;
    return v.ended ? 0 : 1;
});

EM_JS(void, taxi_audio_group, (int group, float volume), {
    var a = Module.taxiAudio;
    if (a) a.groups[group].gain.value = volume;
});
// clang-format on

namespace eng {

WebAudio::~WebAudio() { taxi_audio_close(); }

bool WebAudio::open() {
    const int rate = taxi_audio_open();
    if (rate == 0) {
        log().warn("audio", "this browser has no Web Audio; the game plays without sound");
        return false;
    }
    log().info("audio", "sound through Web Audio at {} Hz (heard from the first tap)", rate);
    return true;
}

// The entry is made before loading, so a clip that fails or has no samples stays cached with id 0
// and is not tried again. References into an unordered_map survive later insertions, so the result
// stays valid as more clips are added.
const WebAudio::Clip& WebAudio::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Clip& c = clips_[name];
    SoundClip sound;
    if (!loadSound(contentDir_, name, sound) || sound.samples.empty()) return c;
    c.id = nextClip_++;
    c.seconds = sound.seconds();
    taxi_audio_clip(c.id, sound.samples.data(), static_cast<int>(sound.samples.size()), sound.sampleRate);
    return c;
}

float WebAudio::clipLength(const std::string& name) { return clip(name).seconds; }

int WebAudio::play(const std::string& name, float volume, float pitch, bool loop) {
    const Clip& c = clip(name);
    // Voice numbers start at 1, which leaves 0 to mean that nothing was started. Passing 0 to the
    // other calls is harmless, as no voice has that number.
    if (c.id == 0) return 0;
    const int voice = nextVoice_++;
    taxi_audio_play(voice, c.id, saneVolume(volume), sanePitch(pitch), loop ? 1 : 0, c.seconds);
    return voice;
}

void WebAudio::stop(int voice) { taxi_audio_stop(voice); }
void WebAudio::setVolume(int voice, float volume) { taxi_audio_set(voice, 0, saneVolume(volume)); }
void WebAudio::setPitch(int voice, float pitch) { taxi_audio_set(voice, 1, sanePitch(pitch)); }
void WebAudio::setVoiceGroup(int voice, SoundGroup group) {
    taxi_audio_set(voice, 2, group == SoundGroup::Music ? 1.0f : 0.0f);
}
bool WebAudio::isPlaying(int voice) const { return taxi_audio_playing(voice) != 0; }

void WebAudio::setGroupVolume(SoundGroup g, float volume) {
    AudioBackend::setGroupVolume(g, volume);
    // Sends the value read back from the base class, not the raw argument, so the page follows
    // what the base holds.
    taxi_audio_group(g == SoundGroup::Music ? 1 : 0, groupVolume(g));
}

}  // namespace eng
