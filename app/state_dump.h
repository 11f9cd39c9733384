#pragma once
// The runner's state dump (--dump): the current scene, time, preferences, the run's log, the
// input state, the widgets on screen and every object with its components' fields, as JSON.
#include <string>

#include "engine/core/types.h"

namespace eng {
class Engine;
}

eng::Json dumpState(eng::Engine& engine);
/// The widgets of active objects as laid out on the screen, in drawing order (the last on top):
/// path, type, rect in screen pixels (y up, origin bottom-left), and for buttons whether they
/// take a tap and are held. What a test or a page needs to find a button without fixed pixels.
eng::Json uiDump(eng::Engine& engine);
/// Writes `state` to `path`; false with `error` set when it cannot.
bool writeDump(const std::string& path, const eng::Json& state, std::string& error);
