/*
 * Keeps one process-wide table from mesh name to shared, read-only triangle data, with the
 * built-in flat shapes put in when the table is first touched. Registration checks the index list
 * before storing anything, and lookup hands out a shared pointer, so a holder keeps its mesh after
 * the name is registered again.
 */
#include "engine/physics/collision_mesh.h"

#include <map>

#include "engine/core/log.h"

namespace eng {

namespace {

using MeshTable = std::map<std::string, std::shared_ptr<const CollisionMesh>, std::less<>>;

// The corners must go round the edge, as they are split along a-c into triangles abc and acd. For
// "plane", (b-a) x (c-a) = (0,0,10) x (10,0,10) = (0,100,0), which points up.
std::shared_ptr<const CollisionMesh> quadMesh(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    auto m = std::make_shared<CollisionMesh>();
    m->vertices = {a, b, c, d};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

MeshTable& table() {
    static MeshTable meshes = [] {
        MeshTable t;
        t["plane"] = quadMesh({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
        t["quad"] = quadMesh({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
        return t;
    }();
    return meshes;
}

}  // namespace

bool registerCollisionMesh(std::string name, std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    if (indices.empty() || indices.size() % 3 != 0) {
        log().error("physics", "collision mesh \"{}\": {} indices is not a whole number of triangles", name,
                    indices.size());
        return false;
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            log().error("physics", "collision mesh \"{}\": index {} out of range ({} vertices)", name, i,
                        vertices.size());
            return false;
        }
    }
    auto m = std::make_shared<CollisionMesh>();
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    // Replacing an entry drops only the table's own reference.
    table()[std::move(name)] = std::move(m);
    return true;
}

std::shared_ptr<const CollisionMesh> findCollisionMesh(std::string_view name) {
    auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

}  // namespace eng
