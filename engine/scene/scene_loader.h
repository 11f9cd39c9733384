#pragma once
// Loading scenes from the content folder: the build list in CONTENT/scenes.json names every
// scene and its file; scene files and templates are JSON (see docs/scene-format.md). A scene that
// cannot be loaded logs one line naming the file and the JSON path, and nothing of it is kept.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_json.h"

namespace eng {

struct SceneEntry {
    std::string name;
    std::string file;  // relative to the content folder
};

/// The build's scenes, first scene first, and where their files are.
struct ContentScenes {
    std::string contentDir;
    std::vector<SceneEntry> scenes;
    const SceneEntry* find(const std::string& name) const;
    std::vector<std::string> names() const;
};

/// Reads CONTENT/scenes.json into `out`; false (one error line logged) when it is missing or bad.
bool readContentScenes(const std::string& contentDir, ContentScenes& out);

/// Builds the scene `name` from its file, with no lifecycle run yet; null (one error line
/// logged) when the name is not in the list or the file cannot be loaded.
std::unique_ptr<Scene> loadSceneFromContent(Engine& engine, const ContentScenes& scenes, const std::string& name,
                                            int buildIndex, const scene::LoadLimits& limits = {});

/// Reads the build list of `contentDir` and makes `engine` load its scenes from there. False
/// (logged) when the list is missing or bad; the engine is left as it was.
bool installContentScenes(Engine& engine, const std::string& contentDir);

/// Builds a scene from a file's text, templates coming from `templates`; null (one error line
/// logged) when the data is bad. For tests, fuzzing and benchmarks.
std::unique_ptr<Scene> buildSceneFromText(Engine& engine, const std::string& name, int buildIndex,
                                          const scene::SourceText& file, scene::TemplateSource& templates,
                                          const scene::LoadLimits& limits = {});

}  // namespace eng
