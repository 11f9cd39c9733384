#pragma once
// Textured, tinted quads in screen pixels, batched until the texture changes: the UI, text and
// the immediate-mode GUI pass all draw through this.
#include <vector>

#include "engine/ui/immediate_gui.h"
#include "engine/window/gl_util.h"

namespace eng::gl {

class Batch2D {
public:
    ~Batch2D();
    bool init();
    /// Starts a run of quads under `projection` (screen pixels to clip space).
    void begin(const glm::mat4& projection);
    /// Corners in order round the quad, with their texture coordinates.
    void quad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Vec4& color, GLuint texture);
    void rect(const Rect& r, const Vec4& color, GLuint texture, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
    void flush();

private:
    struct V {
        Vec2 pos, uv;
        Vec4 color;
    };
    Program program_;
    GLuint vao_ = 0, vbo_ = 0;
    GLint projLoc_ = -1;
    GLuint texture_ = 0;
    std::vector<V> verts_;
};

}  // namespace eng::gl
