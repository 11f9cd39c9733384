/*
 * Reads the content folder's build list and turns its entries into scenes. installContentScenes
 * reads scenes.json once and gives the engine a loader that looks a name up in that list, reads
 * the file and has SceneBuilder fill a new Scene. Errors are logged here and become false or a
 * null pointer, so callers do not see the DataException.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_formats.h"

namespace eng {

using scene::DataException;
using scene::Where;

namespace {

// The returned reference points into the entry's JSON, so it is valid only as long as the
// document.
const std::string& stringAt(const Json& entry, const char* key, const Where& w) {
    auto it = entry.find(key);
    if (it == entry.end()) w.fail(std::string("missing \"") + key + "\"");
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) w.key(key).fail("expected a non-empty string");
    return it->get_ref<const std::string&>();
}

void parseBuildList(const scene::SourceDoc& doc, ContentScenes& out) {
    const Where top(doc);
    if (!doc.root.is_array()) top.fail("expected an array of {\"name\": ..., \"file\": ...}");
    if (doc.root.empty()) top.fail("the build list is empty");
    for (size_t i = 0; i < doc.root.size(); ++i) {
        const Json& entry = doc.root[i];
        const Where ew = top.index(i);
        if (!entry.is_object()) ew.fail("expected {\"name\": ..., \"file\": ...}");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "name" && it.key() != "file") ew.key(it.key()).fail("unknown key \"" + it.key() + "\"");
        SceneEntry e{stringAt(entry, "name", ew), stringAt(entry, "file", ew)};
        // Names must be unique because find() returns the first match, which would leave a second
        // entry out of reach.
        if (out.find(e.name)) ew.key("name").fail("scene \"" + e.name + "\" is listed twice");
        out.scenes.push_back(std::move(e));
    }
}

}  // namespace

// The pointer goes into the vector, so it holds only until the list changes; an unknown name gives
// null.
const SceneEntry* ContentScenes::find(const std::string& name) const {
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const SceneEntry& e) { return e.name == name; });
    return it == scenes.end() ? nullptr : &*it;
}

// Keeps the order of scenes.json, so position i here is entry i of the list.
std::vector<std::string> ContentScenes::names() const {
    std::vector<std::string> out;
    for (const auto& e : scenes) out.push_back(e.name);
    return out;
}

bool readContentScenes(const std::string& contentDir, ContentScenes& out) {
    const scene::LoadLimits limits;
    scene::SourceText src;
    std::string error;
    if (!scene::readContentFile(contentDir, "scenes.json", limits.maxFileBytes, src, error)) {
        log().error("scene", "{}: {}", src.label, error);
        return false;
    }
    // Filled apart from `out`, so a list that fails halfway leaves the caller's earlier one
    // untouched.
    ContentScenes list;
    list.contentDir = contentDir;
    try {
        parseBuildList(scene::parseDoc(src, limits), list);
    } catch (const DataException& e) {
        log().error("scene", "{}", e.error().line());
        return false;
    }
    out = std::move(list);
    return true;
}

std::unique_ptr<Scene> buildSceneFromText(Engine& engine, const std::string& name, int buildIndex,
                                          const scene::SourceText& file, scene::TemplateSource& templates,
                                          const scene::LoadLimits& limits) {
    try {
        // The builder keeps pointers into this document until its references are resolved, so it
        // must outlive build(). If anything throws, the half-built scene is destroyed with its
        // unique_ptr and the caller gets null.
        const scene::SourceDoc doc = scene::parseSceneFile(file, limits);
        auto s = std::make_unique<Scene>(engine, name, buildIndex);
        scene::SceneBuilder(*s, templates, limits).build(doc);
        return s;
    } catch (const DataException& e) {
        log().error("scene", "{}", e.error().line());
    } catch (const std::exception& e) {
        // Out of memory and the like: the load fails, the game goes on.
        log().error("scene", "{}: cannot be loaded: {}", file.label, e.what());
    }
    return nullptr;
}

std::unique_ptr<Scene> loadSceneFromContent(Engine& engine, const ContentScenes& scenes, const std::string& name,
                                            int buildIndex, const scene::LoadLimits& limits) {
    const SceneEntry* entry = scenes.find(name);
    if (!entry) {
        log().error("scene", "no scene named \"{}\" in {}/scenes.json", name, scenes.contentDir);
        return nullptr;
    }
    scene::SourceText src;
    std::string error;
    if (!scene::readContentFile(scenes.contentDir, entry->file, limits.maxFileBytes, src, error)) {
        log().error("scene", "{}: cannot load scene \"{}\": {}", src.label, name, error);
        return nullptr;
    }
    // Can be local because the build opens templates and resolves references before it returns.
    scene::ContentTemplates templates(scenes.contentDir, limits.maxFileBytes);
    auto s = buildSceneFromText(engine, name, buildIndex, src, templates, limits);
    if (s) log().info("scene", "loaded \"{}\" from {}: {} objects", name, src.label, s->objectCount());
    return s;
}

bool installContentScenes(Engine& engine, const std::string& contentDir) {
    // Shared with the loader lambda below, which keeps the list alive after this function returns.
    auto scenes = std::make_shared<ContentScenes>();
    if (!readContentScenes(contentDir, *scenes)) return false;
    // Reached only after the whole list was read, so a failure leaves the engine's build list and
    // loader as they were.
    engine.setBuildList(scenes->names());
    engine.setSceneLoader([scenes](Engine& e, const std::string& name, int buildIndex) {
        return loadSceneFromContent(e, *scenes, name, buildIndex);
    });
    return true;
}

}  // namespace eng
