#pragma once
// Keyframe animation on a scene object: named clips that move the object and its children and
// call bound operations at given times. One clip plays at a time; playing another one stops it.
//
// Clips in scene files (field "clips"):
//   {"name": "Walk", "length": 1, "loop": true, "speed": 1,
//    "tracks": [{"path": "LegL", "position": [[0, 0, 0, 0], [0.5, 0, 0.1, 0]],
//                "rotation": [[0, 20, 0, 0], [0.5, -20, 0, 0], [1, 20, 0, 0]]}],
//    "events": [{"time": 4, "component": "DriveScript", "operation": "pickDone"}]}
// A key is [time, x, y, z]: local position in metres or local Euler angles in degrees, both
// interpolated linearly (Euler angles per axis, so a key pair 0 -> 360 spins a full turn). A
// track's path names a child chain below the animated object ("" is the object itself). An
// event calls a bound operation of a component: on the animated object when it has no
// "target", else on the object at "target", a path as elsewhere in scene files (absolute from
// the root, or "./X", "../X" from the animated object). Paths are followed when the event
// fires, so a clone's events reach into the clone. "length" defaults to the last key or event
// time.
//
// Time advances by the scaled frame time times the clip's speed, in the after-tick phase, so a
// clip started during the frame ticks is posed at time 0 in the same frame. Each event fires
// exactly once per pass of its clip: a looping clip fires it again on every loop, a frame that
// covers several loops fires it once for each.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace eng {

struct AnimKey {
    float time = 0;  ///< seconds from the clip's start
    Vec3 value{0};
};

struct AnimTrack {
    std::string path;               ///< child chain below the animated object, '/'-joined
    std::vector<AnimKey> position;  ///< local position keys, sorted by time
    std::vector<AnimKey> rotation;  ///< local Euler-angle keys (degrees), sorted by time
};

struct AnimEvent {
    float time = 0;
    std::string target;  ///< object path; empty: the animated object
    std::string component;  ///< type name
    std::string operation;
    OpArg argument;
};

struct AnimClip {
    std::string name;
    float length = 0;  ///< seconds of one pass
    bool loop = false;
    float speed = 1;  ///< playback speed, 0 or more
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  ///< sorted by time
};

class Animation final : public Component {
public:
    Animation() = default;
    /// A clone starts idle: the copy plays nothing until asked and finds its own children.
    Animation(const Animation& o) : Component(o), clips(o.clips), playAutomatically(o.playAutomatically) {}

    std::vector<AnimClip> clips;
    /// Clip started when the component first runs; empty for none.
    std::string playAutomatically;

    /// Starts `clip` from its beginning, stopping any other clip; a clip that is already
    /// playing keeps going. False (and nothing changes) when there is no such clip.
    bool play(std::string_view clip);
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPlaying(std::string_view clip) const;
    /// Name of the clip playing, or empty.
    std::string_view current() const;
    /// Seconds into the current pass of the clip playing (or of the last one played).
    double time() const { return time_; }

    const AnimClip* clip(std::string_view name) const;
    /// Sets a clip's playback speed (negative counts as 0). False when there is no such clip.
    bool setSpeed(std::string_view clip, float speed);

    void firstFrame() override;
    void afterTick() override;

    /// Advances the clip playing by `seconds` of game time (times the clip's speed), poses its
    /// nodes and fires its due events. The after-tick phase calls it with the frame time.
    void advance(float seconds);

private:
    void findNodes(const AnimClip& c);
    void pose(const AnimClip& c, double t);
    static void collect(const AnimClip& c, double from, double to, bool fromInclusive, std::vector<int>& due);
    void fire(const AnimClip& c, const std::vector<int>& due);
    GameObject* trackTarget(int track);
    GameObject* eventTarget(const AnimEvent& e) const;

    int clip_ = -1;       // index into clips
    bool playing_ = false;
    bool fresh_ = false;  // started, not yet posed
    double time_ = 0;  // double: a sum of float frame steps stays exact, so events land on their frame
    uint32_t generation_ = 0;  // bumped by every play and stop
    // Per track of the clip playing: the node found for its path (looked up when the clip starts)
    // and whether a missing one was reported already.
    struct TrackNode {
        Ref<GameObject> node;
        bool reported = false;
    };
    std::vector<TrackNode> nodes_;
};

/// Clips from their scene-file form; throws FieldError for bad data.
std::vector<AnimClip> loadClips(const Json& v);
Json saveClips(const std::vector<AnimClip>& clips);

void registerAnimationTypes();

}  // namespace eng
