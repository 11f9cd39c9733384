#pragma once
// Builds a scene's object tree from a parsed scene file: objects, components, template copies
// with their overrides, then the references. No lifecycle runs here: the engine activates the
// scene once it is complete. Internal to the scene loader.
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"
#include "engine/scene/scene_json.h"

namespace eng::scene {

/// Where templates come from: the content folder, or memory (tests, fuzzing).
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    /// Fills `out` with the template's text; false with `error` set when there is none.
    virtual bool open(const std::string& name, SourceText& out, std::string& error) = 0;
};

class SceneBuilder final : public FieldLoader {
public:
    SceneBuilder(Scene& scene, TemplateSource& templates, const LoadLimits& limits)
        : scene_(scene), templates_(templates), limits_(limits) {}

    /// Builds the objects of a scene file and resolves their references; throws DataException.
    void build(const SourceDoc& doc);

    void reference(const Json& pathJson, RefBase& target, const ComponentType* want) override;

private:
    enum class Entry { Plain, Instance, Override };
    struct PendingRef {
        GameObject* base;
        RefBase* target;
        const ComponentType* want;
        const Json* pathJson;
        const Json* fieldValue;
        const std::string* fieldPointer;
        const std::string* file;
        const FieldInfo* field;
        bool dropped = false;
    };
    struct FieldContext {
        Component* component = nullptr;
        const FieldInfo* info = nullptr;
        const Json* value = nullptr;
        const Where* where = nullptr;
        const std::string* pointer = nullptr;  // made on the field's first reference
    };

    GameObject& buildObject(const Json& e, const Where& w, GameObject* parent);
    GameObject& instantiate(const Json& e, const Where& w, GameObject* parent);
    GameObject& newObject(const Where& w, GameObject* parent);
    void applyKeys(GameObject& o, const Json& e, const Where& w, Entry kind);
    void applyProperty(GameObject& o, std::string_view key, const Json& v, const Where& w);
    void applyComponents(GameObject& o, const Json& list, const Where& w, bool merge);
    void loadFields(Component& c, const Json& entry, const Where& w);
    void applyOverrides(GameObject& root, const Json& map, const Where& w);
    void addChildren(GameObject& o, const Json& list, const Where& w);
    const SourceDoc& templateDoc(const std::string& name, const Where& w);
    void dropReferences(const Component& c, const FieldInfo* field);
    void resolve(const PendingRef& r);
    GameObject* follow(const PendingRef& r, std::string_view path);
    [[noreturn]] void failAt(const PendingRef& r, const std::string& message) const;

    Scene& scene_;
    TemplateSource& templates_;
    LoadLimits limits_;
    size_t objects_ = 0;
    std::map<std::string, SourceDoc> templateDocs_;
    std::vector<std::string> templateStack_;  // the copies being built, outermost first
    FieldContext field_;
    std::deque<std::string> pointers_;  // stable storage for PendingRef::fieldPointer
    std::vector<PendingRef> refs_;
    std::unordered_map<const Component*, std::vector<size_t>> refsOf_;
    std::unordered_map<std::string, GameObject*> roots_;
};

}  // namespace eng::scene
