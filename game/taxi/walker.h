#pragma once
// What the walker scripts share: the walk step, the figure's clip lookups and child lookups by
// position that name what is missing.
#include <string_view>

#include "engine/anim/animation.h"
#include "engine/core/gameobject.h"
#include "game/state/contract.h"

namespace game::walker {

/// Turn rate of the slerp towards the goal, per second of frame time.
inline constexpr float kTurnRate = 6.0f;

/// One frame of walking: turn towards `goal` (full 3D direction), then step along the own
/// forward axis by `dt * speed`.
void step(eng::GameObject& self, const eng::GameObject& goal, float dt, float speed);

/// The animation component on `figure` holding `clip`; throws MissingReference naming the
/// component or the clip when either is missing.
eng::Animation& needClip(const eng::GameObject& figure, std::string_view clip);

/// The same lookup for per-frame use: nullptr when anything is missing (reported at start).
eng::Animation* findClip(const eng::GameObject* figure, std::string_view clip);

/// Sets `isBusArrive` on the PassengerEnterAI of every direct child of `holder`; children
/// without one are skipped and reported together in one MissingReference after the loop.
void sendWalking(const eng::GameObject& holder);

/// Child `index` of `o`; throws MissingReference naming `what` (a static string) when absent.
eng::GameObject& needChild(const eng::GameObject& o, int index, const char* what);

/// The walker's figure (child 0).
inline eng::GameObject& needFigure(const eng::GameObject& walker) {
    return needChild(walker, children::WalkerFigure, "figure (child 0)");
}

}  // namespace game::walker
