/*
 * Plays keyframe clips on a scene object. play picks a clip by name and looks up its track nodes;
 * the after-tick phase then calls advance, which moves the clock, gathers the indices of the
 * events passed on the way, poses the nodes and last fires those events. Clock and playing state
 * are settled before firing because an event may itself call play or stop. Both raise generation_,
 * which is how the firing loop notices the change.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

namespace {
// A frame that covers more loops than this (a huge speed on a tiny clip) skips the rest.
constexpr int kMaxPassesPerFrame = 64;

// Needs at least one key, sorted by time; outside the keys the first or last value holds. Between
// keys at 0 and 0.5, t = 0.125 gives u = 0.25, a quarter of the way.
Vec3 sample(const std::vector<AnimKey>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The two returns above leave t strictly between the first and last key, so next is neither
    // begin nor end. Where two inner keys share a time, prev is the later one at that time, so the
    // jump takes effect right there.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float u = span > 0 ? (t - prev->time) / span : 1.f;
    return prev->value + (next->value - prev->value) * u;
}

/// Follows '/'-joined names from `from`; "." stays, ".." goes up.
GameObject* follow(GameObject* from, std::string_view path) {
    // An empty path never enters the loop and gives `from` itself; a missing child makes `from`
    // null and ends the walk.
    size_t start = 0;
    while (from && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") from = from->parentPtr();
        else if (!part.empty() && part != ".") from = from->findChild(part).get();
        start = end + 1;
    }
    return from;
}

bool isRelative(std::string_view path) {
    return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}
}  // namespace

// --- playback ----------------------------------------------------------------------------------

const AnimClip* Animation::clip(std::string_view name) const {
    for (const AnimClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::setSpeed(std::string_view name, float speed) {
    for (AnimClip& c : clips)
        if (c.name == name) {
            // Infinity and NaN become 0 too: an infinite step would leave a looping clip at
            // fmod(inf, length), which is NaN.
            c.speed = std::isfinite(speed) && speed > 0 ? speed : 0;
            return true;
        }
    return false;
}

bool Animation::play(std::string_view name) {
    if (playing_ && current() == name) return true;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name != name) continue;
        clip_ = static_cast<int>(i);
        playing_ = true;
        // Makes the next advance pose time 0 without adding its frame time.
        fresh_ = true;
        time_ = 0;
        ++generation_;
        findNodes(clips[i]);
        return true;
    }
    return false;
}

void Animation::stop() {
    // time_ and clip_ stay, and the nodes keep their last pose.
    playing_ = false;
    ++generation_;
}

bool Animation::isPlaying(std::string_view name) const { return playing_ && current() == name; }

std::string_view Animation::current() const {
    // clips is public and can be replaced while clip_ keeps its old index, hence the range check.
    if (!playing_ || clip_ < 0 || clip_ >= static_cast<int>(clips.size())) return {};
    return clips[static_cast<size_t>(clip_)].name;
}

void Animation::firstFrame() {
    if (!playAutomatically.empty() && !play(playAutomatically))
        log().warn("anim", "\"{}\": no clip \"{}\" to play automatically", gameObject().path(), playAutomatically);
}

void Animation::afterTick() { advance(scene().time().deltaTime); }

void Animation::advance(float seconds) {
    if (!playing_ || clip_ < 0 || clip_ >= static_cast<int>(clips.size())) return;
    const AnimClip& c = clips[static_cast<size_t>(clip_)];
    std::vector<int> due;
    if (fresh_) {
        fresh_ = false;
        // Picks events at exactly 0. The next frame's range excludes its start, so they don't fire
        // twice.
        collect(c, 0, 0, true, due);
    } else {
        const double step = static_cast<double>(std::max(0.f, seconds)) * c.speed;
        const double length = c.length;
        double t = time_ + step;
        if (step <= 0) {
            // nothing moves and nothing falls due
        } else if (!c.loop || c.length <= 0) {
            // A looping clip of zero length also ends here, having nothing to wrap around.
            // generation_ is left alone, so events due in this last step still fire.
            if (t >= length) {
                t = length;
                playing_ = false;
            }
            collect(c, time_, t, false, due);
        } else {
            double from = time_;
            bool inclusive = false;
            int passes = 0;
            // Splits the step at each wrap. With length 1, time 0.9 and step 1.3, t is 2.2 and the
            // ranges are (0.9, 1], [0, 1] and [0, 0.2].
            while (t >= length && passes < kMaxPassesPerFrame) {
                collect(c, from, length, inclusive, due);
                t -= length;
                from = 0;
                inclusive = true;
                ++passes;
            }
            if (t >= length) t = std::fmod(t, length);
            collect(c, from, t, inclusive, due);
        }
        time_ = t;
    }
    pose(c, time_);
    fire(c, due);
}

// Appends event indices in list order, which is time order for sorted events. The end always
// counts and the start only on request, so the ranges (0.3, 0.5] and (0.5, 0.7] of two frames
// yield an event at 0.5 once.
void Animation::collect(const AnimClip& c, double from, double to, bool fromInclusive, std::vector<int>& due) {
    for (size_t i = 0; i < c.events.size(); ++i) {
        const double e = c.events[i].time;
        if ((fromInclusive ? e >= from : e > from) && e <= to) due.push_back(static_cast<int>(i));
    }
}

// --- posing ------------------------------------------------------------------------------------

void Animation::findNodes(const AnimClip& c) {
    // Clears the reported flags too, so a node still missing is logged again after a new play.
    nodes_.assign(c.tracks.size(), {});
    for (size_t i = 0; i < c.tracks.size(); ++i)
        nodes_[i].node = Ref<GameObject>(follow(&gameObject(), c.tracks[i].path), "animated node");
}

GameObject* Animation::trackTarget(int track) {
    TrackNode& n = nodes_[static_cast<size_t>(track)];
    if (GameObject* o = n.node.get()) return o;
    if (!n.reported) {
        n.reported = true;
        const AnimClip& c = clips[static_cast<size_t>(clip_)];
        log().warn("anim", "clip \"{}\" on \"{}\": no node \"{}\" to move", c.name, gameObject().path(),
                   c.tracks[static_cast<size_t>(track)].path);
    }
    return nullptr;
}

void Animation::pose(const AnimClip& c, double t) {
    // nodes_ runs parallel to the tracks. A differing count means the clip has changed since the
    // lookup, and trackTarget could index past the end.
    if (nodes_.size() != c.tracks.size()) findNodes(c);
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        const AnimTrack& track = c.tracks[i];
        // Tested before the lookup, so a track without keys logs no missing node.
        if (track.position.empty() && track.rotation.empty()) continue;
        GameObject* node = trackTarget(static_cast<int>(i));
        if (!node) continue;
        const float at = static_cast<float>(t);
        if (!track.position.empty()) node->setLocalPosition(sample(track.position, at));
        if (!track.rotation.empty()) node->setLocalRotation(euler(sample(track.rotation, at)));
    }
}

// --- events ------------------------------------------------------------------------------------

GameObject* Animation::eventTarget(const AnimEvent& e) const {
    if (e.target.empty()) return &gameObject();
    if (isRelative(e.target)) return follow(&gameObject(), e.target);
    return scene().findPath(e.target).get();
}

void Animation::fire(const AnimClip& c, const std::vector<int>& due) {
    const uint32_t generation = generation_;
    for (int i : due) {
        // An event that switched the object off or started another clip ends this frame's events.
        if (!isLive() || generation != generation_) return;
        const AnimEvent& e = c.events[static_cast<size_t>(i)];
        GameObject* target = eventTarget(e);
        // An event that can't be resolved is logged and skipped; the ones after it still get their
        // turn.
        if (!target) {
            log().error("anim", "clip \"{}\" on \"{}\": event {}.{} at {}s has no object \"{}\"", c.name,
                        gameObject().path(), e.component, e.operation, e.time, e.target);
            continue;
        }
        Component* comp = target->findComponent(e.component);
        if (!comp) {
            log().error("anim", "clip \"{}\" on \"{}\": event {}.{} at {}s finds no {} on \"{}\"", c.name,
                        gameObject().path(), e.component, e.operation, e.time, e.component, target->path());
            continue;
        }
        scene().callOperation(*comp, e.operation, e.argument);
    }
}

}  // namespace eng
