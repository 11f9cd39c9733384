/*
 * Turns a parsed scene document into objects and components in the scene it was given. buildObject
 * either makes a new object or copies a template, and both paths go through applyKeys, which sets
 * properties, loads components and recurses into children. Loading a component field can call back
 * into reference(), which queues the path using the context loadFields left in field_. build()
 * resolves the queue once the whole tree exists, so a reference may point to an object defined
 * later. Bad data ends the build with a DataException and leaves the scene partly filled.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>

#include "engine/core/gameobject.h"

namespace eng::scene {

namespace {

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Must match the branches of applyProperty: a key accepted here without a branch there would be
// ignored without an error.
bool isPropertyKey(std::string_view k) {
    return k == "name" || k == "tag" || k == "layer" || k == "active" || k == "position" || k == "rotation" ||
           k == "scale";
}

// Names double as path parts: '/' separates them, and follow() reads "." and ".." as steps, so an
// object with such a name could not be reached.
void checkName(const Json& v, const Where& w) {
    if (!v.is_string()) w.fail("expected a string");
    const auto& n = v.get_ref<const std::string&>();
    if (n.empty()) w.fail("a name cannot be empty");
    if (n.find('/') != std::string::npos) w.fail("a name cannot contain '/'");
    if (n == "." || n == "..") w.fail("\".\" and \"..\" are not names");
}

/// Splits "a/b/c"; empty parts stay (callers reject them).
std::vector<std::string_view> splitPath(std::string_view path) {
    // "a//b" gives "a", "", "b", and an empty path gives one empty part, so the result has at
    // least one element; follow() relies on that for parts[0]. The views point into the caller's
    // text.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = path.find('/', start);
        parts.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Looks at direct children only; among siblings with the same name the first one wins.
GameObject* childNamed(const GameObject& o, std::string_view name) {
    for (GameObject* c : o.children())
        if (c->name() == name) return c;
    return nullptr;
}

}  // namespace

// --- objects ------------------------------------------------------------------------------------

void SceneBuilder::build(const SourceDoc& doc) {
    const Where top(doc);
    if (!doc.root.is_object()) top.fail("expected an object {\"objects\": [...]}");
    for (auto it = doc.root.begin(); it != doc.root.end(); ++it)
        if (it.key() != "objects") top.key(it.key()).fail("unknown key " + inQuotes(it.key()));
    auto objects = doc.root.find("objects");
    if (objects == doc.root.end()) top.fail("missing \"objects\"");
    const Where ow = top.key("objects");
    if (!objects->is_array()) ow.fail("expected an array of objects");
    for (size_t i = 0; i < objects->size(); ++i) buildObject((*objects)[i], ow.index(i), nullptr);

    // emplace keeps the first entry, so of several roots with one name, references reach the
    // earliest, as childNamed does further down.
    for (GameObject* r : scene_.roots()) roots_.emplace(r->name(), r);
    for (const PendingRef& r : refs_)
        if (!r.dropped) resolve(r);
}

GameObject& SceneBuilder::buildObject(const Json& e, const Where& w, GameObject* parent) {
    if (!e.is_object()) w.fail("expected an object {\"name\": ...}");
    // Checked before "name", because a template copy may leave its name out and keep the one the
    // template gives.
    if (e.contains("template")) return instantiate(e, w, parent);
    if (!e.contains("name")) w.fail("missing \"name\"");
    GameObject& o = newObject(w, parent);
    applyKeys(o, e, w, Entry::Plain);
    return o;
}

GameObject& SceneBuilder::newObject(const Where& w, GameObject* parent) {
    // Template copies pass through here too, so the limit covers the expanded scene and not just
    // the entries in the file. With a limit of 200000, the 200001st object fails before it is
    // created.
    if (++objects_ > limits_.maxObjects) w.fail("the scene holds more than " + std::to_string(limits_.maxObjects) + " objects");
    return scene_.createObject("", parent);
}

GameObject& SceneBuilder::instantiate(const Json& e, const Where& w, GameObject* parent) {
    const Where tw = w.key("template");
    const Json& t = *e.find("template");
    if (!t.is_string()) tw.fail("expected a template name");
    const std::string& name = t.get_ref<const std::string&>();
    // The stack holds the templates now being copied. With A and B on it, a request for A inside B
    // reports "A -> B -> A"; without this check the recursion would go on until the nesting limit.
    if (auto seen = std::find(templateStack_.begin(), templateStack_.end(), name); seen != templateStack_.end()) {
        std::string cycle;
        for (auto it = seen; it != templateStack_.end(); ++it) cycle += *it + " -> ";
        tw.fail("template cycle: " + cycle + name);
    }
    if (templateStack_.size() >= static_cast<size_t>(limits_.maxTemplateNesting))
        tw.fail("templates nested deeper than " + std::to_string(limits_.maxTemplateNesting) + " levels");
    const SourceDoc& doc = templateDoc(name, tw);
    const Where root(doc);
    if (!doc.root.is_object()) root.fail("a template holds one object {\"name\": ...}");
    templateStack_.push_back(name);
    GameObject& o = buildObject(doc.root, root, parent);
    // Popped before the entry's own keys are applied, so children listed beside "template" may
    // copy the same template again without counting as a cycle.
    templateStack_.pop_back();
    applyKeys(o, e, w, Entry::Instance);
    return o;
}

const SourceDoc& SceneBuilder::templateDoc(const std::string& name, const Where& w) {
    // Each template is parsed once per builder. Queued references keep pointers into these
    // documents, which stay valid because a std::map does not move its elements when others are
    // added.
    if (auto it = templateDocs_.find(name); it != templateDocs_.end()) return it->second;
    SourceText src;
    std::string error;
    if (!templates_.open(name, src, error)) w.fail("no template " + inQuotes(name) + ": " + error);
    return templateDocs_.emplace(name, parseDoc(src, limits_)).first->second;
}

void SceneBuilder::applyKeys(GameObject& o, const Json& e, const Where& w, Entry kind) {
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        if (isPropertyKey(k)) {
            applyProperty(o, k, *it, w.key(k));
            continue;
        }
        const bool known = k == "components" || k == "children" ||
                           (kind == Entry::Instance && (k == "template" || k == "override"));
        if (!known) w.key(k).fail("unknown key " + inQuotes(k));
    }
    // The order matters: components come first, then overrides, then new children. Override paths
    // therefore see the objects the template made, not the children this same entry adds.
    if (auto c = e.find("components"); c != e.end()) applyComponents(o, *c, w.key("components"), kind != Entry::Plain);
    if (kind == Entry::Instance)
        if (auto ov = e.find("override"); ov != e.end()) applyOverrides(o, *ov, w.key("override"));
    if (auto ch = e.find("children"); ch != e.end()) addChildren(o, *ch, w.key("children"));
}

void SceneBuilder::applyProperty(GameObject& o, std::string_view key, const Json& v, const Where& w) {
    try {
        if (key == "name") {
            checkName(v, w);
            o.setName(v.get<std::string>());
        } else if (key == "tag") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty()) w.fail("expected a tag name");
            o.setTag(v.get<std::string>());
        } else if (key == "layer") {
            const int layer = detail::loadInt(v);
            if (layer < 0 || layer > 31) w.fail("a layer is 0..31");
            o.setLayer(layer);
        } else if (key == "active") {
            o.setActive(detail::loadBool(v));
        } else if (key == "position") {
            o.setLocalPosition(detail::loadVec3(v));
        } else if (key == "rotation") {
            o.setLocalRotation(detail::loadRotation(v));
        } else if (key == "scale") {
            o.setLocalScale(detail::loadVec3(v));
        }
    } catch (const FieldError& e) {
        // Value loaders throw FieldError without a position, and this adds it. The DataException
        // from w.fail already has one and passes through.
        w.fail(e.what());
    }
}

void SceneBuilder::addChildren(GameObject& o, const Json& list, const Where& w) {
    if (!list.is_array()) w.fail("expected an array of objects");
    for (size_t i = 0; i < list.size(); ++i) buildObject(list[i], w.index(i), &o);
}

void SceneBuilder::applyOverrides(GameObject& root, const Json& map, const Where& w) {
    if (!map.is_object()) w.fail("expected an object {\"Child/Path\": {...}}");
    for (auto it = map.begin(); it != map.end(); ++it) {
        const Where pw = w.key(it.key());
        GameObject* at = &root;
        // Paths start below the copy's root: "Arm/Hand" takes two steps. An empty key yields one
        // empty part and fails, so changes to the root itself belong beside "template".
        for (std::string_view part : splitPath(it.key())) {
            at = part.empty() ? nullptr : childNamed(*at, part);
            if (!at) pw.fail("no child " + inQuotes(it.key()) + " in this copy of the template");
        }
        if (!it->is_object()) pw.fail("expected an object of changes");
        applyKeys(*at, *it, pw, Entry::Override);
    }
}

// --- components ---------------------------------------------------------------------------------

void SceneBuilder::applyComponents(GameObject& o, const Json& list, const Where& w, bool merge) {
    if (!list.is_array()) w.fail("expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const Where cw = w.index(i);
        if (!entry.is_object()) cw.fail("expected a component {\"type\": ...}");
        auto t = entry.find("type");
        if (t == entry.end()) cw.fail("missing \"type\"");
        if (!t->is_string()) cw.key("type").fail("expected a component type name");
        const std::string& typeName = t->get_ref<const std::string&>();
        const ComponentType* type = TypeRegistry::global().find(typeName);
        if (!type) cw.key("type").fail("unknown component type " + inQuotes(typeName));
        // When merging, an entry whose type the object already has changes just the fields it
        // lists on that component. A plain object gets a new component for each entry.
        Component* c = merge ? o.findComponent(typeName) : nullptr;
        if (!c) c = &o.addComponent(*type);
        loadFields(*c, entry, cw);
    }
}

void SceneBuilder::loadFields(Component& c, const Json& entry, const Where& w) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type") continue;
        const Where fw = w.key(k);
        if (k == "enabled") {
            if (!it->is_boolean()) fw.fail("expected true or false");
            c.setEnabled(it->get<bool>());
            continue;
        }
        const FieldInfo* f = c.type().field(k);
        if (!f || !f->load) fw.fail(c.typeName() + " has no field " + inQuotes(k));
        // Must come before the load: reference() queues this field's new references during it, and
        // dropping afterwards would discard those too.
        dropReferences(c, f);
        // Tells reference() which field it is called for. It points at locals of this loop, so it
        // is cleared on each way out of the load.
        field_ = {&c, f, &*it, &fw, nullptr};
        try {
            f->load(c, *it, *this);
        } catch (const DataException&) {
            // A DataException already names its exact place, so it goes on unchanged; other errors
            // get the field's position below. It has to be caught first because it derives from
            // std::exception.
            field_ = {};
            throw;
        } catch (const std::exception& e) {
            field_ = {};
            fw.fail(e.what());
        }
        field_ = {};
    }
}

// --- references ---------------------------------------------------------------------------------

void SceneBuilder::reference(const Json& pathJson, RefBase& target, const ComponentType* want) {
    // Works only while loadFields has a load running, since the position and the owning object
    // come from field_.
    if (!field_.component) throw FieldError("a reference outside a component field");
    if (pathJson.is_null()) {
        target.reset();
        return;
    }
    if (!pathJson.is_string() || pathJson.get_ref<const std::string&>().empty()) {
        // Joins the field's pointer with the place inside its value: a bad third element of an
        // array field "targets" ends in "/targets/2".
        throw DataException({field_.where->doc().label, field_.where->pointer() + pointerBelow(*field_.value, &pathJson),
                             want ? "expected a path to an object with a " + want->name + ", or null"
                                  : "expected a path to an object, or null"});
    }
    // The Where chain lives on the stack and is gone by the time references resolve, so its text
    // is stored now, once for all references of the field. A deque keeps the address valid as more
    // are added.
    if (!field_.pointer) {
        pointers_.push_back(field_.where->pointer());
        field_.pointer = &pointers_.back();
    }
    // Records the index the next push_back will fill. Indices survive when refs_ grows, where
    // pointers to its elements would not.
    refsOf_[field_.component].push_back(refs_.size());
    refs_.push_back({&field_.component->gameObject(), &target, want, &pathJson, field_.value, field_.pointer,
                     &field_.where->doc().label, field_.info});
}

void SceneBuilder::dropReferences(const Component& c, const FieldInfo* field) {
    // A field loaded again (a template copy's override) replaces what it held: its earlier
    // references must not resolve, and their storage may already be gone.
    auto it = refsOf_.find(&c);
    if (it == refsOf_.end()) return;
    // Entries are flagged rather than erased, because erasing would shift the indices stored in
    // refsOf_.
    for (size_t i : it->second)
        if (refs_[i].field == field) refs_[i].dropped = true;
}

void SceneBuilder::resolve(const PendingRef& r) {
    std::string_view path = r.pathJson->get_ref<const std::string&>();
    std::string_view typeName;
    // Only component references may name a type. "Door#Hinge" has its '#' at index 4 and splits
    // into path "Door" and type "Hinge"; for an object reference the '#' stays part of the name.
    if (r.want)
        if (const size_t hash = path.rfind('#'); hash != std::string_view::npos) {
            typeName = path.substr(hash + 1);
            path = path.substr(0, hash);
            if (typeName.empty()) failAt(r, "no type name after '#'");
        }
    GameObject* o = follow(r, path);
    if (!r.want) {
        r.target->setObject(o);
        return;
    }
    Component* found = nullptr;
    if (!typeName.empty()) {
        found = o->findComponent(typeName);
        if (!found) failAt(r, inQuotes(o->path()) + " has no " + std::string(typeName));
        if (!r.want->isInstance(found)) failAt(r, std::string(typeName) + " is not a " + r.want->name);
    } else {
        // Without a type name, the first matching component in the object's order is taken,
        // skipping those being destroyed.
        for (const auto& c : o->components())
            if (!c->isDestroying() && r.want->isInstance(c.get())) {
                found = c.get();
                break;
            }
        if (!found) failAt(r, inQuotes(o->path()) + " has no " + r.want->name);
    }
    r.target->setObject(found);
}

GameObject* SceneBuilder::follow(const PendingRef& r, std::string_view path) {
    const std::vector<std::string_view> parts = splitPath(path);
    GameObject* at = r.base;
    size_t i = 0;
    // A path starting with "." or ".." is relative to the object that holds the reference;
    // otherwise its first part names a root. From "Player/Body", "../Gun" goes up to Player and
    // down to its child Gun.
    if (parts[0] != "." && parts[0] != "..") {
        auto root = roots_.find(std::string(parts[0]));
        if (root == roots_.end()) failAt(r, "no object " + inQuotes(parts[0]) + " at the scene root");
        at = root->second;
        i = 1;
    }
    for (; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part.empty()) failAt(r, "empty name in the path");
        if (part == ".") continue;
        if (part == "..") {
            if (!at->parentPtr()) failAt(r, inQuotes(at->path()) + " is at the scene root: nothing above it");
            at = at->parentPtr();
            continue;
        }
        GameObject* next = childNamed(*at, part);
        if (!next) failAt(r, "no object " + inQuotes(part) + " under " + inQuotes(at->path()));
        at = next;
    }
    return at;
}

void SceneBuilder::failAt(const PendingRef& r, const std::string& message) const {
    // The search for the value inside its field runs only here, on failure, so references that
    // resolve do not pay for it.
    throw DataException({*r.file, *r.fieldPointer + pointerBelow(*r.fieldValue, r.pathJson),
                         "reference " + inQuotes(r.pathJson->get_ref<const std::string&>()) + ": " + message});
}

}  // namespace eng::scene
