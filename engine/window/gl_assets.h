#pragma once
// Models and pictures on the GPU, made on first use and kept until the renderer goes.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/window/gl_util.h"

namespace eng::gl {

/// Reads content/pictures/NAME.png, else paints NAME; false when neither works.
bool loadPicture(const std::string& contentDir, const std::string& name, Picture& out);

class Assets {
public:
    explicit Assets(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    /// The named model; an unknown name logs once and gives a cube.
    const GpuMesh& mesh(const std::string& name);
    /// The named picture; "" is plain white; an unknown name logs once and gives white.
    const Texture& texture(const std::string& name);

private:
    std::string contentDir_;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<std::string, Texture> textures_;
};

}  // namespace eng::gl
