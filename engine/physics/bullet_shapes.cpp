// Collider shapes, scaled by their object, and the "does this shape contain a point" test
// that ray casts use to skip the collider they start in.
#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"

namespace eng::bullet {

namespace {

// Smallest half extent or radius, so a zero size or scale still gives a shape with volume and the
// sphere ray test never divides by zero.
constexpr float kMinExtent = 1e-3f;
constexpr float kMargin = 0.04f;

float maxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// A mirrored scale makes half extents negative, hence the abs. info repeats the final size because
// ray casts and contains() work from it, not from the Bullet shape.
std::unique_ptr<btCollisionShape> boxShape(Vec3 half, ShapeInfo& info) {
    half = glm::max(glm::abs(half), Vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // A margin wider than the box would turn it inside out.
    box->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
    info.kind = ShapeKind::Box;
    info.half = toBt(half);
    return box;
}

std::unique_ptr<btCollisionShape> sphereShape(float radius, ShapeInfo& info) {
    info.kind = ShapeKind::Sphere;
    info.radius = std::max(std::fabs(radius), kMinExtent);
    return std::make_unique<btSphereShape>(info.radius);
}

// height counts both round caps, while Bullet wants only the straight part between them. Radius
// 0.5 and height 2 give a core of 1 and a halfHeight of 0.5; a height below twice the radius gives
// a core of 0, a sphere.
std::unique_ptr<btCollisionShape> capsuleShape(float radius, float height, int axis, ShapeInfo& info) {
    info.kind = ShapeKind::Capsule;
    info.axis = axis;
    info.radius = std::max(std::fabs(radius), kMinExtent);
    const float core = std::max(std::fabs(height) - 2 * info.radius, 0.0f);
    info.halfHeight = core * 0.5f;
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(info.radius, core);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(info.radius, core);
    return std::make_unique<btCapsuleShape>(info.radius, core);
}

/// Radius across the capsule's axis and length along it, from the object's scale.
std::pair<float, float> capsuleScale(const Vec3& s, int axis) {
    const Vec3 a = glm::abs(s);
    // The larger of the two cross scales wins, since a capsule stays round: scale (2, 3, 1) along
    // Y gives 2 across and 3 along.
    const float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    return {across, a[axis]};
}

}  // namespace

// Builds one unscaled triangle tree per mesh and reuses it for every collider that asks. The cache
// is keyed by address, and the entry's shared pointer keeps the mesh alive, so that address cannot
// pass to another mesh.
btBvhTriangleMeshShape* BulletWorld::meshShape(const std::shared_ptr<const CollisionMesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second.shape.get();
    MeshShapes m;
    m.mesh = mesh;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
    // Bullet reads indices and vertices in place through these pointers, so both arrays must stay
    // unchanged while the shape exists.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m.arrays = std::make_unique<btTriangleIndexVertexArray>();
    m.arrays->addIndexedMesh(part, PHY_INTEGER);
    m.shape = std::make_unique<btBvhTriangleMeshShape>(m.arrays.get(), true);
    // Taken before the move; moving the entry into the map does not move the shape itself.
    btBvhTriangleMeshShape* shape = m.shape.get();
    meshes_.emplace(mesh.get(), std::move(m));
    return shape;
}

// Makes the shape and its info from the collider's settings and c.scale. On false there is no new
// shape, and the old one has already been given up.
bool BulletWorld::buildShape(ColliderEntry& c) {
    // Old shapes are set aside, not destroyed here, because a Bullet collision object refers to
    // its shape by raw pointer.
    if (c.shape) graveyard_.push_back(std::move(c.shape));
    if (c.inner) graveyard_.push_back(std::move(c.inner));
    c.info = ShapeInfo{};
    const Vec3 s = c.scale;
    if (auto* b = dynamic_cast<const BoxCollider*>(c.collider)) {
        c.shape = boxShape(b->size * s * 0.5f, c.info);
    } else if (auto* sp = dynamic_cast<const SphereCollider*>(c.collider)) {
        c.shape = sphereShape(sp->radius * maxAbs(s), c.info);
    } else if (auto* k = dynamic_cast<const CapsuleCollider*>(c.collider)) {
        // An out-of-range direction takes the nearest axis, so 5 becomes 2 (Z) and the indexing by
        // axis stays in bounds.
        const int axis = std::clamp(k->direction, 0, 2);
        const auto [across, along] = capsuleScale(s, axis);
        c.shape = capsuleShape(k->radius * across, k->height * along, axis, c.info);
    } else if (auto* m = dynamic_cast<const MeshCollider*>(c.collider)) {
        const std::string& name = m->mesh;
        // The built-in names come before the lookup and get exact primitives, which the fast ray
        // tests can use.
        if (name == "cube") {
            c.shape = boxShape(s * 0.5f, c.info);
        } else if (name == "sphere") {
            c.shape = sphereShape(0.5f * maxAbs(s), c.info);
        } else if (name == "capsule") {
            const auto [across, along] = capsuleScale(s, 1);
            // At scale 1 this capsule has radius 0.5 and height 2; scale (1, 2, 1) makes the
            // height 4 and the core 3.
            c.shape = capsuleShape(0.5f * across, 2 * along, 1, c.info);
        } else if (name == "cylinder") {
            const Vec3 half = glm::max(glm::abs(Vec3(0.5f * s.x, s.y, 0.5f * s.z)), Vec3(kMinExtent));
            c.shape = std::make_unique<btCylinderShape>(toBt(half));
            c.info.kind = ShapeKind::Cylinder;
            c.info.half = toBt(half);
        } else if (auto mesh = findCollisionMesh(name)) {
            // Bullet's triangle trees are meant for static geometry, so a collider on a body gets
            // the convex hull of its vertices, which fills in hollows.
            if (c.body) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The false puts off the bounds update, which is then done once after the last
                // point.
                for (const Vec3& v : mesh->vertices) hull->addPoint(toBt(v * s), false);
                hull->recalcLocalAabb();
                c.shape = std::move(hull);
                c.info.kind = ShapeKind::Hull;
            } else {
                // The wrapper adds only the scale and does not own the shared tree, which stays in
                // meshes_.
                c.shape = std::make_unique<btScaledBvhTriangleMeshShape>(meshShape(mesh), toBt(s));
                c.info.kind = ShapeKind::Mesh;
            }
        } else {
            log().error("physics", "MeshCollider on \"{}\": no collision mesh named \"{}\"; it is left out",
                        c.object->path(), name);
            return false;
        }
    } else {
        log().error("physics", "collider on \"{}\" has a shape this world does not know", c.object->path());
        return false;
    }
    return true;
}

// --- containment -----------------------------------------------------------------------------

btTransform ColliderEntry::worldTransform() const {
    // A collider with its own collision object is placed by it; otherwise it is a child of the
    // body's compound.
    if (own) return own->getWorldTransform();
    return body->rb->getWorldTransform() * local;
}

bool ColliderEntry::contains(const btVector3& worldPoint) const {
    if (info.kind == ShapeKind::Mesh || info.kind == ShapeKind::Hull || info.kind == ShapeKind::None) return false;
    // The transform holds no scale, as the sizes in info already include it.
    const btVector3 p = worldTransform().invXform(worldPoint);
    switch (info.kind) {
        case ShapeKind::Box:
            return std::fabs(p.x()) <= info.half.x() && std::fabs(p.y()) <= info.half.y() && std::fabs(p.z()) <= info.half.z();
        case ShapeKind::Sphere:
            return p.length2() <= info.radius * info.radius;
        case ShapeKind::Capsule: {
            btVector3 q = p;
            // Keeps only the part beyond the core, then tests against a sphere. With halfHeight
            // and radius 0.5, a point 0.9 along the axis leaves 0.4, and 0.16 <= 0.25 puts it
            // inside.
            q[info.axis] = std::max(std::fabs(p[info.axis]) - info.halfHeight, 0.0f);
            return q.length2() <= info.radius * info.radius;
        }
        case ShapeKind::Cylinder: {
            const float r = info.half.x();
            return std::fabs(p.y()) <= info.half.y() && p.x() * p.x() + p.z() * p.z() <= r * r;
        }
        default:
            return false;
    }
}

}  // namespace eng::bullet
