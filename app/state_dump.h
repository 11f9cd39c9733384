#pragma once
// The runner's state dump (--dump): the current scene, time, preferences, the run's log, the
// input state and every object with its components' fields, as JSON.
#include <string>

#include "engine/core/types.h"

namespace eng {
class Engine;
}

eng::Json dumpState(eng::Engine& engine);
/// Writes `state` to `path`; false with `error` set when it cannot.
bool writeDump(const std::string& path, const eng::Json& state, std::string& error);
