#pragma once
// Triangle meshes made in code: the model library's output, read by the renderer (drawing) and
// by physics (collision meshes). Engine coordinates (X right, Y up, Z forward); a front face's
// corners run clockwise as seen from the side its normal points to.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec4 color{1};  // multiplied by the material colour
    Vec2 uv{0};
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    /// Axis-aligned bounds of the vertices (both zero for an empty mesh).
    void bounds(Vec3& min, Vec3& max) const;
};

/// Appends shapes to a mesh, each placed by a transform and painted one colour.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& out) : m_(out) {}

    /// Later shapes are placed by `m` (set back to identity with resetTransform).
    void setTransform(const Mat4& m);
    void resetTransform() { setTransform(Mat4(1)); }
    void setColor(const Vec4& c) { color_ = c; }

    /// A triangle facing `normal`; the winding is fixed up to match it.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec2 ua = {0, 0}, Vec2 ub = {0, 1}, Vec2 uc = {1, 0});
    /// A flat four-cornered face (corners in order round the edge) facing `normal`.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal);
    /// Box centred at `center` with edge lengths `size`.
    void box(Vec3 center, Vec3 size);
    /// Upright cylinder (axis Y) from y0 to y1; `segments` round; caps optional.
    void cylinder(Vec3 base, float radius, float height, int segments, bool caps = true);
    /// Cylinder whose axis runs along X (wheels).
    void wheel(Vec3 center, float radius, float width, int segments);
    /// Cone (axis Y) from a base circle to a tip `height` above it.
    void cone(Vec3 base, float radius, float height, int segments);
    /// Sphere with smooth normals.
    void sphere(Vec3 center, float radius, int slices, int stacks);
    /// Flat ring in the XZ plane at height y, visible from above.
    void ring(Vec3 center, float inner, float outer, int segments);

private:
    uint32_t add(Vec3 p, Vec3 n, Vec2 uv);
    Mesh& m_;
    Mat4 xf_{1};
    glm::mat3 nxf_{1};
    Vec4 color_{1};
};

}  // namespace eng
