// Clips in scene files, and the Animation type's field table.
#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/ui/widgets.h"

namespace eng {

namespace {

/// Sorts by time; equal times keep their order (two keys at one time make a jump).
template <class T>
void sortByTime(std::vector<T>& v) {
    // Sorts indices instead of elements, with the index as tie-breaker, because std::sort alone
    // doesn't keep equal elements in order. Times 1, 0, 1 give the order 1, 0, 2.
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return v[a].time < v[b].time || (v[a].time == v[b].time && a < b); });
    std::vector<T> sorted;
    sorted.reserve(v.size());
    // Moving starts only after the sort, whose comparison reads v. Each index occurs once, so no
    // element is moved from twice.
    for (size_t i : order) sorted.push_back(std::move(v[i]));
    v = std::move(sorted);
}

// `what` begins the error text, as in "a key time must not be negative". Zero is accepted.
float loadTime(const Json& v, const char* what) {
    const float t = detail::loadFloat(v);
    if (t < 0) throw FieldError(std::string(what) + " must not be negative");
    return t;
}

// Keys may stand in any order in the file; they are sorted here because sampling does a binary
// search by time. [0.5, 0, 0.1, 0] becomes time 0.5 with the value (0, 0.1, 0).
std::vector<AnimKey> loadKeys(const Json& v) {
    if (!v.is_array()) throw FieldError("expected an array of keys [time, x, y, z]");
    std::vector<AnimKey> keys;
    keys.reserve(v.size());
    for (const Json& k : v) {
        if (!k.is_array() || k.size() != 4) throw FieldError("a key is [time, x, y, z]");
        keys.push_back({loadTime(k[0], "a key time"),
                        Vec3(detail::loadFloat(k[1]), detail::loadFloat(k[2]), detail::loadFloat(k[3]))});
    }
    sortByTime(keys);
    return keys;
}

// Every key is optional: without "path" the track moves the animated object itself, and a channel
// left out stays empty and is not posed. An unknown key throws, so a misspelt name doesn't pass as
// a missing one.
AnimTrack loadTrack(const Json& v) {
    if (!v.is_object()) throw FieldError("a track is an object {path, position, rotation}");
    AnimTrack t;
    for (const auto& [k, x] : v.items()) {
        if (k == "path") t.path = detail::loadString(x);
        else if (k == "position") t.position = loadKeys(x);
        else if (k == "rotation") t.rotation = loadKeys(x);
        else throw FieldError("unknown track key \"" + k + "\"");
    }
    return t;
}

OpArg loadArgument(const Json& x) {
    if (x.is_boolean()) return x.get<bool>();
    // Must come before is_number, which is true for integers as well: 2 stays an int, while 2.0
    // becomes a float.
    if (x.is_number_integer()) return detail::loadInt(x);
    if (x.is_number()) return detail::loadFloat(x);
    if (x.is_string()) return x.get<std::string>();
    // Same empty argument as an event that has no "argument" key.
    if (x.is_null()) return {};
    throw FieldError("an event argument is a bool, number or string");
}

// Without "time" the event sits at 0 and is due as soon as the clip is first posed. Whether the
// component and operation exist is not checked here, only that both are named.
AnimEvent loadEvent(const Json& v) {
    if (!v.is_object()) throw FieldError("an event is an object {time, component, operation}");
    AnimEvent e;
    for (const auto& [k, x] : v.items()) {
        if (k == "time") e.time = loadTime(x, "an event time");
        else if (k == "target") e.target = detail::loadString(x);
        else if (k == "component") e.component = detail::loadString(x);
        else if (k == "operation") e.operation = detail::loadString(x);
        else if (k == "argument") e.argument = loadArgument(x);
        else throw FieldError("unknown event key \"" + k + "\"");
    }
    if (e.component.empty() || e.operation.empty()) throw FieldError("an event needs a component and an operation");
    return e;
}

// Relies on sorted keys, so back() is the latest of each channel. With a last key at 1 and an
// event at 1.5 the result is 1.5; a clip with neither gives 0.
float lastTime(const AnimClip& c) {
    float t = 0;
    for (const AnimTrack& tr : c.tracks) {
        if (!tr.position.empty()) t = std::max(t, tr.position.back().time);
        if (!tr.rotation.empty()) t = std::max(t, tr.rotation.back().time);
    }
    for (const AnimEvent& e : c.events) t = std::max(t, e.time);
    return t;
}

AnimClip loadClip(const Json& v) {
    if (!v.is_object()) throw FieldError("a clip is an object {name, length, loop, speed, tracks, events}");
    AnimClip c;
    // Tells a length given as 0 from one left out, since c.length is 0 in both cases.
    bool hasLength = false;
    for (const auto& [k, x] : v.items()) {
        if (k == "name") c.name = detail::loadString(x);
        else if (k == "length") {
            c.length = loadTime(x, "a clip length");
            hasLength = true;
        } else if (k == "loop") c.loop = detail::loadBool(x);
        else if (k == "speed") c.speed = std::max(0.f, detail::loadFloat(x));
        else if (k == "tracks") {
            if (!x.is_array()) throw FieldError("tracks: expected an array");
            for (const Json& t : x) c.tracks.push_back(loadTrack(t));
        } else if (k == "events") {
            if (!x.is_array()) throw FieldError("events: expected an array");
            for (const Json& e : x) c.events.push_back(loadEvent(e));
        } else {
            throw FieldError("unknown clip key \"" + k + "\"");
        }
    }
    if (c.name.empty()) throw FieldError("a clip needs a name");
    // Due events are collected in list order, so this sort makes those of one pass fire by time.
    sortByTime(c.events);
    // Has to wait until the loop is done, because the tracks and events can come after the other
    // keys.
    if (!hasLength) c.length = lastTime(c);
    return c;
}

// Writes the [time, x, y, z] form that loadKeys reads.
Json saveKeys(const std::vector<AnimKey>& keys) {
    Json a = Json::array();
    for (const AnimKey& k : keys) a.push_back({k.time, k.value.x, k.value.y, k.value.z});
    return a;
}

}  // namespace

// One bad clip fails the whole list, as the error leaves this function before anything is
// returned.
std::vector<AnimClip> loadClips(const Json& v) {
    if (!v.is_array()) throw FieldError("expected an array of clips");
    std::vector<AnimClip> clips;
    for (size_t i = 0; i < v.size(); ++i) {
        try {
            clips.push_back(loadClip(v[i]));
        } catch (const FieldError& e) {
            // Adds the clip's index, counted from 0, as in "clip 2: a clip needs a name".
            throw FieldError("clip " + std::to_string(i) + ": " + e.what());
        }
        // Compares the newest clip with those before it. Lookups by name take the first match, so
        // a second clip of the same name could never be played.
        for (size_t j = 0; j + 1 < clips.size(); ++j)
            if (clips[j].name == clips.back().name) throw FieldError("two clips named \"" + clips.back().name + "\"");
    }
    return clips;
}

// Fields that are empty are left out where the loader's default restores them. The length is
// always written, so one derived from the last key comes back as a fixed length and no longer
// follows later edits to the keys.
Json saveClips(const std::vector<AnimClip>& clips) {
    Json out = Json::array();
    for (const AnimClip& c : clips) {
        Json tracks = Json::array();
        for (const AnimTrack& t : c.tracks) {
            Json j = {{"path", t.path}};
            if (!t.position.empty()) j["position"] = saveKeys(t.position);
            if (!t.rotation.empty()) j["rotation"] = saveKeys(t.rotation);
            tracks.push_back(std::move(j));
        }
        Json events = Json::array();
        for (const AnimEvent& e : c.events) {
            Json j = {{"time", e.time}, {"component", e.component}, {"operation", e.operation}};
            if (!e.target.empty()) j["target"] = e.target;
            // std::monostate stands for no argument, which loading restores when the key is
            // absent.
            if (!std::holds_alternative<std::monostate>(e.argument)) j["argument"] = saveOpArg(e.argument);
            events.push_back(std::move(j));
        }
        out.push_back({{"name", c.name}, {"length", c.length}, {"loop", c.loop}, {"speed", c.speed},
                       {"tracks", std::move(tracks)}, {"events", std::move(events)}});
    }
    return out;
}

void registerAnimationTypes() {
    registerType<Animation>("Animation", false, [](TypeBuilder<Animation>& t) {
        // loadClips finishes before the assignment, so a FieldError leaves the component's present
        // clips as they were. Loading replaces the list as a whole and merges nothing.
        t.custom("clips", "clips", [](const Animation& a) { return saveClips(a.clips); },
                 [](Animation& a, const Json& v, FieldLoader&) { a.clips = loadClips(v); });
        ENG_FIELDS(t, playAutomatically);
    });
}

}  // namespace eng
