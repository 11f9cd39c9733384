/*
 * Picks the reader for a scene file by the ending of its label, from a process-wide list that
 * registration fills, and falls back to JSON.
 */
#include "engine/scene/scene_formats.h"

#include <utility>
#include <vector>

namespace eng::scene {

namespace {
struct Entry {
    std::string ending;
    SceneFormat format;
};
std::vector<Entry>& formats() {
    // Built on first use, so registering works even during static initialization.
    static std::vector<Entry> list;
    return list;
}
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

void registerSceneFormat(const std::string& ending, SceneFormat format) {
    for (Entry& e : formats())
        if (e.ending == ending) {
            e.format = std::move(format);
            return;
        }
    formats().push_back({ending, std::move(format)});
}

SourceDoc parseSceneFile(const SourceText& src, const LoadLimits& limits) {
    if (src.text.size() > limits.maxFileBytes)
        throw DataException({src.label, "/", "larger than " + std::to_string(limits.maxFileBytes >> 20) + " MiB"});
    // The first registered ending that matches wins, so a longer ending must be registered before
    // a shorter one it ends with.
    for (const Entry& e : formats())
        if (endsWith(src.label, e.ending)) return e.format(src, limits);
    return parseDoc(src, limits);
}

}  // namespace eng::scene
