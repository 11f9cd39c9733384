#pragma once
// Small OpenGL helpers: shader programs, meshes and textures on the GPU.
#include <epoxy/gl.h>

#include <string>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/picture_art.h"

namespace eng::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    /// Compiles and links; false with the driver's message logged.
    bool build(const char* name, const char* vertex, const char* fragment);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    void upload(const Mesh& m);
    void draw() const;
    void release();
};

struct Texture {
    GLuint id = 0;
    glm::ivec2 size{0};
    /// Uploads with the top row last, so texture coordinate v = 0 is the picture's bottom.
    void upload(const Picture& p, bool smooth = true);
    void release();
};

}  // namespace eng::gl
