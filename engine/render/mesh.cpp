/*
 * Builds triangle meshes by appending simple solids to the mesh a builder was given. Every corner
 * ends in add, which applies the current transform and colour and returns the index the triangle
 * then stores. Flat faces go through triangle, which settles the winding; cylinder sides and
 * spheres make the same test themselves because their corners carry different normals. Transform
 * and colour stay set until changed and affect later shapes only. No two triangles share a vertex,
 * so each costs three.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kTau = 6.28318530718f;
}

void Mesh::bounds(Vec3& min, Vec3& max) const {
    if (vertices.empty()) {
        min = max = Vec3(0);
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box when the mesh
    // lies away from it.
    min = max = vertices[0].position;
    for (const Vertex& v : vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
}

void MeshBuilder::setTransform(const Mat4& m) {
    xf_ = m;
    // Normals need the inverse transpose to stay at right angles to a stretched surface: scaling X
    // by 2 turns the normal (1, 1, 0) into (0.5, 1, 0). The matrix must be invertible, so no axis
    // may be scaled to zero.
    nxf_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

uint32_t MeshBuilder::add(Vec3 p, Vec3 n, Vec2 uv) {
    Vertex v;
    v.position = Vec3(xf_ * Vec4(p, 1));
    // The normal matrix may change the length, so the unit length is restored here.
    v.normal = glm::normalize(nxf_ * n);
    v.color = color_;
    v.uv = uv;
    m_.vertices.push_back(v);
    return static_cast<uint32_t>(m_.vertices.size() - 1);
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec2 ua, Vec2 ub, Vec2 uc) {
    // Clockwise from the front means the cross product of the edges points along the normal.
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0) {
        // The texture corner moves with its position, or the picture would be mirrored. Example: a
        // = (0,0,0), b = (1,0,0), c = (0,0,1) has the cross product (0,-1,0), so for an upward
        // normal b and c change places. The test runs before the transform, so it counts on one
        // that does not mirror.
        std::swap(b, c);
        std::swap(ub, uc);
    }
    const uint32_t i = add(a, normal, ua), j = add(b, normal, ub), k = add(c, normal, uc);
    m_.indices.insert(m_.indices.end(), {i, j, k});
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // The face is split along a-c, so the corners must follow the edge; crossed corners would give
    // overlapping triangles.
    triangle(a, b, c, normal, {0, 0}, {0, 1}, {1, 1});
    triangle(a, c, d, normal, {0, 0}, {1, 1}, {1, 0});
}

void MeshBuilder::box(Vec3 center, Vec3 size) {
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n(0);
            n[axis] = static_cast<float>(sign);
            // u and v are the two axes that span the face: for axis 1 (Y) they are 2 (Z) and 0
            // (X).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 corners[4];
            // Read in pairs, the signs walk round the face's edge, as quad needs. Both opposite
            // faces use the same walk, and triangle turns the winding where it is wrong.
            const float su[4] = {-1, -1, 1, 1}, sv[4] = {-1, 1, 1, -1};
            for (int i = 0; i < 4; ++i) {
                Vec3 p(0);
                p[axis] = h[axis] * static_cast<float>(sign);
                p[u] = h[u] * su[i];
                p[v] = h[v] * sv[i];
                corners[i] = center + p;
            }
            quad(corners[0], corners[1], corners[2], corners[3], n);
        }
    }
}

// Needs at least 3 segments: with 2, the directions d0 and d1 cancel out and mid has no length to
// normalise.
void MeshBuilder::cylinder(Vec3 base, float radius, float height, int segments, bool caps) {
    const Vec3 top = base + Vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const Vec3 mid = glm::normalize(d0 + d1);
        // Smooth sides: each corner keeps its own outward normal.
        const Vec3 p0 = base + d0 * radius, p1 = base + d1 * radius;
        const Vec3 q0 = top + d0 * radius, q1 = top + d1 * radius;
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        // The last segment ends at u = 1 instead of returning to 0, so the picture does not run
        // backwards across the seam.
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        Vec3 tri1[3] = {p0, q0, q1}, tri2[3] = {p0, q1, p1};
        Vec3 n1[3] = {d0, d0, d1}, n2[3] = {d0, d1, d1};
        Vec2 t1[3] = {{u0, 0}, {u0, 1}, {u1, 1}}, t2[3] = {{u0, 0}, {u1, 1}, {u1, 0}};
        for (int t = 0; t < 2; ++t) {
            Vec3* p = t ? tri2 : tri1;
            Vec3* n = t ? n2 : n1;
            Vec2* uv = t ? t2 : t1;
            // The winding is tested against the middle of the segment, as no single corner normal
            // stands for the whole face; positions, normals and texture corners swap together.
            if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), mid) < 0) {
                std::swap(p[1], p[2]);
                std::swap(n[1], n[2]);
                std::swap(uv[1], uv[2]);
            }
            const uint32_t a = add(p[0], n[0], uv[0]), b = add(p[1], n[1], uv[1]), c = add(p[2], n[2], uv[2]);
            m_.indices.insert(m_.indices.end(), {a, b, c});
        }
        if (caps) {
            // Cap texture coordinates map the unit circle into the picture: direction (1, 0) lands
            // at (1, 0.5).
            triangle(top, q0, q1, {0, 1, 0}, {0.5f, 0.5f}, Vec2(d0.x, d0.z) * 0.5f + 0.5f, Vec2(d1.x, d1.z) * 0.5f + 0.5f);
            triangle(base, p0, p1, {0, -1, 0}, {0.5f, 0.5f}, Vec2(d0.x, d0.z) * 0.5f + 0.5f, Vec2(d1.x, d1.z) * 0.5f + 0.5f);
        }
    }
}

void MeshBuilder::wheel(Vec3 center, float radius, float width, int segments) {
    const Mat4 saved = xf_;
    // Lay an upright cylinder on its side: its Y axis becomes X.
    Mat4 m = saved * glm::translate(Mat4(1), center) * glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 0, 1));
    // Goes through setTransform so that the normal matrix follows too. The saved transform is the
    // left factor, so the wheel's centre is in the caller's space.
    setTransform(m);
    cylinder(Vec3(0, -width / 2, 0), radius, width, segments);
    setTransform(saved);
}

void MeshBuilder::cone(Vec3 base, float radius, float height, int segments) {
    const Vec3 tip = base + Vec3(0, height, 0);
    // A side that leans in by radius over height has a normal that rises by the same ratio: radius
    // 1.5 and height 2.3 give 0.65 up for 1 outward. Height must not be zero.
    const float slope = radius / height;
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const Vec3 n = glm::normalize(glm::normalize(d0 + d1) + Vec3(0, slope, 0));
        triangle(base + d0 * radius, tip, base + d1 * radius, n);
        triangle(base, base + d0 * radius, base + d1 * radius, {0, -1, 0});
    }
}

void MeshBuilder::sphere(Vec3 center, float radius, int slices, int stacks) {
    auto point = [&](int i, int j, Vec3& dir) {
        // j = 0 is the top pole and j = stacks the bottom one.
        const float phi = kTau * 0.5f * static_cast<float>(j) / static_cast<float>(stacks);  // from the top
        const float theta = kTau * static_cast<float>(i) / static_cast<float>(slices);
        dir = Vec3(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
        return center + dir * radius;
    };
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            Vec3 n[4];
            Vec3 p[4] = {point(i, j, n[0]), point(i + 1, j, n[1]), point(i + 1, j + 1, n[2]), point(i, j + 1, n[3])};
            const Vec2 uv[4] = {{static_cast<float>(i) / static_cast<float>(slices), 1 - static_cast<float>(j) / static_cast<float>(stacks)},
                                {static_cast<float>(i + 1) / static_cast<float>(slices), 1 - static_cast<float>(j) / static_cast<float>(stacks)},
                                {static_cast<float>(i + 1) / static_cast<float>(slices), 1 - static_cast<float>(j + 1) / static_cast<float>(stacks)},
                                {static_cast<float>(i) / static_cast<float>(slices), 1 - static_cast<float>(j + 1) / static_cast<float>(stacks)}};
            const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : tris) {
                // Sum of the corners less three centres is three times the way from the centre to
                // the triangle's middle, which points outward.
                const Vec3 outward = glm::normalize(p[t[0]] + p[t[1]] + p[t[2]] - 3.0f * center);
                const Vec3 cr = glm::cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
                // In the top row corners 0 and 1 meet, in the bottom row 2 and 3, so each of those
                // cells keeps one triangle. The limit is on the squared cross product before the
                // transform, so extremely small spheres would lose real triangles too.
                if (glm::dot(cr, cr) < 1e-12f) continue;  // the poles' collapsed corners
                int k[3] = {t[0], t[1], t[2]};
                if (glm::dot(cr, outward) < 0) std::swap(k[1], k[2]);
                const uint32_t a = add(p[k[0]], n[k[0]], uv[k[0]]), b = add(p[k[1]], n[k[1]], uv[k[1]]),
                               c = add(p[k[2]], n[k[2]], uv[k[2]]);
                m_.indices.insert(m_.indices.end(), {a, b, c});
            }
        }
    }
}

void MeshBuilder::ring(Vec3 center, float inner, float outer, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // Each segment is a quad of its own, so a texture repeats once per segment.
        quad(center + d0 * inner, center + d0 * outer, center + d1 * outer, center + d1 * inner, {0, 1, 0});
    }
}

}  // namespace eng
