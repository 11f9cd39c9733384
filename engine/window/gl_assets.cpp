/*
 * Turns names into models and pictures, uploads each on first request and serves it from a map
 * afterwards. A picture comes from a PNG in the content directory or else from paintPicture(). A
 * name that yields nothing gets a cube or plain white stored under that same name, so the lookup
 * and its log line are not repeated.
 */
#include "engine/window/gl_assets.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/model_library.h"
#include "engine/window/png_file.h"

namespace eng::gl {

namespace {
// The name becomes part of a path, so separators and ".." are refused, as is "a..b"; the longest
// accepted name has 127 characters.
bool plainName(const std::string& n) {
    return !n.empty() && n.size() < 128 && n.find_first_of("/\\") == std::string::npos && n.find("..") == std::string::npos;
}
}  // namespace

bool loadPicture(const std::string& contentDir, const std::string& name, Picture& out) {
    if (!plainName(name)) return false;
    const std::string path = contentDir + "/pictures/" + name + ".png";
    if (std::filesystem::exists(path)) {
        if (readPng(path, out)) return true;
        log().error("render", "{}: not a readable PNG; using the built-in picture", path);
    }
    return paintPicture(name, out);
}

Assets::~Assets() {
    for (auto& [n, m] : meshes_) m.release();
    for (auto& [n, t] : textures_) t.release();
}

const GpuMesh& Assets::mesh(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    Mesh m;
    if (!buildModel(name, m)) {
        log().error("render", "no model named \"{}\"; drawing a cube", name);
        buildModel("cube", m);
    }
    // References into an unordered_map survive later inserts, so a returned mesh stays valid while
    // others are added.
    GpuMesh& g = meshes_[name];
    g.upload(m);
    return g;
}

const Texture& Assets::texture(const std::string& name) {
    // The empty name and "white" share one entry.
    const std::string key = name.empty() ? "white" : name;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    Picture p;
    if (!loadPicture(contentDir_, key, p)) {
        log().error("render", "no picture named \"{}\"; drawing plain white", key);
        paintPicture("white", p);
    }
    Texture& t = textures_[key];
    t.upload(p);
    return t;
}

}  // namespace eng::gl
