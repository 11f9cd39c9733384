/*
 * Looks up component types, their fields and their operations by name, and converts JSON to and
 * from the value types a field can hold. One process-wide registry owns the entries; its two maps,
 * by registered name and by C++ type, only point at them. The loaders throw FieldError on JSON of
 * the wrong kind and catch nothing, so the error reaches whoever called the field's load function.
 */
#include "engine/core/types.h"

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

namespace eng {

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ComponentType::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

// Entries are held by unique_ptr, so the pointers in both maps and the returned reference stay
// valid as types_ grows. A C++ type added under a second name keeps its first entry in byCpp_,
// because emplace does not overwrite.
ComponentType& TypeRegistry::add(std::unique_ptr<ComponentType> t, std::type_index cpp) {
    if (auto it = byName_.find(t->name); it != byName_.end()) return *it->second;  // registered twice: keep the first
    ComponentType* raw = t.get();
    types_.push_back(std::move(t));
    byName_[raw->name] = raw;
    byCpp_.emplace(cpp, raw);
    return *raw;
}

namespace detail {

Json saveRef(const RefBase& r) {
    Object* o = r.object();
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->path();
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().path() + "#" + c->typeName();
    return nullptr;
}

float loadFloat(const Json& v) {
    if (!v.is_number()) throw FieldError("expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw FieldError("expected a finite number");
    return static_cast<float>(d);
}

int loadInt(const Json& v) {
    // A number written 2.0 is stored as floating point, so it is rejected even though its value is
    // whole.
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) throw FieldError("integer out of range");
        return static_cast<int>(i);
    }
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > INT32_MAX) throw FieldError("integer out of range");
        return static_cast<int>(u);
    }
    throw FieldError("expected an integer");
}

bool loadBool(const Json& v) {
    if (!v.is_boolean()) throw FieldError("expected true or false");
    return v.get<bool>();
}

std::string loadString(const Json& v) {
    if (!v.is_string()) throw FieldError("expected a string");
    return v.get<std::string>();
}

namespace {
template <int N>
glm::vec<N, float> loadVecN(const Json& v) {
    if (!v.is_array() || v.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = loadFloat(v[static_cast<size_t>(i)]);
    return out;
}
}  // namespace

Vec2 loadVec2(const Json& v) { return loadVecN<2>(v); }
Vec3 loadVec3(const Json& v) { return loadVecN<3>(v); }

// Three numbers mean full alpha: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Anything else must be four
// numbers, which is what the error then asks for.
Vec4 loadColor(const Json& v) {
    if (v.is_array() && v.size() == 3) return Vec4(loadVecN<3>(v), 1);
    return loadVecN<4>(v);
}

Quat loadRotation(const Json& v) { return euler(loadVec3(v)); }

Json saveVec(const float* p, int n) {
    Json a = Json::array();
    // Rounds to four decimals: 0.123456 becomes 1234.56, then 1235, then 0.1235.
    for (int i = 0; i < n; ++i) a.push_back(std::round(p[i] * 1e4) / 1e4);
    return a;
}

Json saveRotation(const Quat& q) {
    const Vec3 e = eulerAngles(q);
    return saveVec(&e.x, 3);
}

}  // namespace detail
}  // namespace eng
