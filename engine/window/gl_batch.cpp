/*
 * Gathers quads as triangles in one vertex list and draws them together until the texture or the
 * projection changes. begin() sets the projection, quad() and rect() append, and flush() uploads
 * and draws. Callers must finish with flush(), or the last quads stay in the list. init() has to
 * succeed first, with the GL context current from then until destruction.
 */
#include "engine/window/gl_batch.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace eng::gl {

namespace {
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";
// The tint multiplies the sample, so a white texel shows the vertex colour unchanged.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";
}  // namespace

Batch2D::~Batch2D() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Batch2D::init() {
    if (!program_.build("ui", kVertex, kFragment)) return false;
    projLoc_ = program_.uniform("uProjection");
    program_.use();
    // glUniform acts on the program in use, hence use() first. Unit 0 is the one flush() binds its
    // texture to.
    glUniform1i(program_.uniform("uTexture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(V));
    glEnableVertexAttribArray(0);
    // While a buffer is bound to GL_ARRAY_BUFFER, the last argument is a byte offset into it, not
    // an address.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, color)));
    glBindVertexArray(0);
    return true;
}

void Batch2D::begin(const glm::mat4& projection) {
    // Quads already waiting were placed for the old projection, so they are drawn before it is
    // replaced.
    flush();
    program_.use();
    glUniformMatrix4fv(projLoc_, 1, GL_FALSE, glm::value_ptr(projection));
}

void Batch2D::quad(const Vec2 (&c)[4], const Vec2 (&uv)[4], const Vec4& color, GLuint texture) {
    if (texture != texture_) {
        // Must come before texture_ changes, because flush() binds texture_ for the quads already
        // waiting.
        flush();
        texture_ = texture;
    }
    // Two triangles share the diagonal from corner 0 to corner 2, so a quad takes six vertices and
    // no index buffer.
    for (int i : {0, 1, 2, 0, 2, 3}) verts_.push_back(V{c[i], uv[i], color});
}

void Batch2D::rect(const Rect& r, const Vec4& color, GLuint texture, Vec2 uv0, Vec2 uv1) {
    const Vec2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    quad(c, uv, color, texture);
}

void Batch2D::flush() {
    if (verts_.empty()) return;
    program_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(V)), verts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    verts_.clear();
}

}  // namespace eng::gl
