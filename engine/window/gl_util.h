#pragma once
// Small OpenGL helpers: shader programs, meshes and textures on the GPU.
// Desktop OpenGL 3.3 core through epoxy; in the browser WebGL 2, which is OpenGL ES 3.0.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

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
    /// Compiles and links; false with the driver's message logged. The sources start without a
    /// #version line: the prologue of the GL in use (GLSL 3.30 core or GLSL ES 3.00) goes first.
    bool build(const char* name, const char* vertex, const char* fragment);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

/// What each drawn copy of a mesh brings: its placement, the matrix for its normals and its
/// tint (attributes 4 to 11, one step per instance).
struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    mutable GLuint instanceBuffer = 0;  // bound to the per-instance attributes (vertex array state)
    void upload(const Mesh& m);
    /// Draws `count` copies placed by the instances in `buffer` (one draw call).
    void drawInstanced(GLuint buffer, GLsizei count) const;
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
