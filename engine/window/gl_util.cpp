/*
 * Wraps the OpenGL objects the renderer draws with: shader programs, meshes with per-instance
 * data, and textures. Sources and pixels come in from plain memory, and the wrappers keep the
 * resulting names, where 0 means nothing is held. A mesh is uploaded once and then drawn with an
 * instance buffer that its caller owns and fills. These calls need a current context.
 */
#include "engine/window/gl_util.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/log.h"

namespace eng::gl {

namespace {
// One shader source serves both: the two languages differ here only in the version line and in
// ES asking for a default float precision.
#ifdef __EMSCRIPTEN__
constexpr const char* kPrologue = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kPrologue = "#version 330 core\n";
#endif

// Returns 0 after logging the driver's message, so callers can test the name. The prologue is
// joined in front because a version line must come first; sources must not bring their own.
GLuint compile(const char* name, GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    const char* parts[] = {kPrologue, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log().error("render", "shader \"{}\" does not compile: {}", name, buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::build(const char* name, const char* vertex, const char* fragment) {
    // Both halves compile before either is checked, so one run reports the errors of both.
    const GLuint v = compile(name, GL_VERTEX_SHADER, vertex), f = compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!v || !f) {  // the half that compiled is not needed any more
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; the driver frees them along with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    // The program name stays in id_ after a failed link, and the destructor deletes it.
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(id_, sizeof buf, nullptr, buf);
        log().error("render", "shader \"{}\" does not link: {}", name, buf);
        return false;
    }
    return true;
}

// Expects a mesh that holds no buffers yet, as new names overwrite the fields.
void GpuMesh::upload(const Mesh& m) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // Bound first because the vertex array records the index buffer and the attribute layouts set
    // below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // Each pointer call also captures the buffer bound to GL_ARRAY_BUFFER, here vbo. The locations
    // match the mesh vertex shader.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    indexCount = static_cast<GLsizei>(m.indices.size());
}

// The caller fills the buffer with at least count entries of MeshInstance beforehand.
void GpuMesh::drawInstanced(GLuint buffer, GLsizei count) const {
    glBindVertexArray(vao);
    if (instanceBuffer != buffer) {
        // The vertex array remembers the buffer and layout: set up once per mesh.
        instanceBuffer = buffer;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
        // A matrix attribute is set column by column: i = 2 is location 6, at 32 bytes into the
        // model matrix. The divisor of 1 moves on once per instance instead of once per vertex.
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(MeshInstance, model) + i * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + i, 1);
        }
        // The normal matrix is packed as three columns of 3 floats, so column 1 starts 12 bytes
        // in.
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(8 + i);
            glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(MeshInstance, normal) + i * 3 * sizeof(float)));
            glVertexAttribDivisor(8 + i, 1);
        }
        glEnableVertexAttribArray(11);
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshInstance, color)));
        glVertexAttribDivisor(11, 1);
    }
    // The null pointer is an offset of 0 into the index buffer that the vertex array remembers.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, count);
}

// Zeroing the names makes a second call do nothing.
void GpuMesh::release() {
    if (ebo) glDeleteBuffers(1, &ebo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    vao = vbo = ebo = 0;
}

// Turns the rows over, because OpenGL takes the first row as the bottom one. The picture's first
// row thus ends up at v = 1.
void Texture::upload(const Picture& p, bool smooth) {
    std::vector<uint8_t> flipped(p.rgba.size());
    const size_t row = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(p.height - 1 - y)));
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed, so no padding may be assumed between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Without smoothing the full-size level alone is read, which keeps pixels crisp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    // Clamping stops filtering at one edge from picking up colour from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    size = {p.width, p.height};
}

void Texture::release() {
    if (id) glDeleteTextures(1, &id);
    id = 0;
}

}  // namespace eng::gl
