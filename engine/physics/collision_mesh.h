#pragma once
// Triangle meshes that MeshCollider names. The model library registers its models here; the
// flat "plane" (10 x 10, in XZ, facing up) and "quad" (1 x 1, in XY) are built in, and the
// primitive names "cube", "sphere", "capsule", "cylinder" always give exact shapes.
// Meshes are shared, immutable data: a world keeps the version it first used.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

/// Adds or replaces a mesh. Bad data (indices not in threes, out of range) is logged and ignored.
bool registerCollisionMesh(std::string name, std::vector<Vec3> vertices, std::vector<uint32_t> indices);
/// The mesh named `name`, or null.
std::shared_ptr<const CollisionMesh> findCollisionMesh(std::string_view name);

}  // namespace eng
