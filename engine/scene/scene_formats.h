#pragma once
// Scene files written in a form other than scene JSON, told apart by the file name's ending
// (e.g. ".level"). A format turns the file's text into the scene document the builder reads,
// reporting bad input as DataException with its own "where" (a line and column, say). The game
// registers its formats before the first scene loads.
#include <functional>
#include <string>

#include "engine/scene/scene_json.h"

namespace eng::scene {

using SceneFormat = std::function<SourceDoc(const SourceText& src, const LoadLimits& limits)>;

/// Files whose name ends in `ending` are read by `format` from now on (a later call replaces it).
void registerSceneFormat(const std::string& ending, SceneFormat format);

/// The scene document of `src`: read by the registered format its label ends in, else as JSON.
SourceDoc parseSceneFile(const SourceText& src, const LoadLimits& limits);

}  // namespace eng::scene
