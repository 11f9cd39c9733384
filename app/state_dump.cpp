/*
 * Turns a running engine into one JSON snapshot and writes it to disk. Small helpers each convert
 * one kind of thing (a vector, a component, an object, the input, a widget) and dumpState joins
 * their results, calling uiDump for the widgets. The builders read the engine as it stands at the
 * call and keep nothing between calls, so a snapshot describes the moment between two frames only
 * if it is taken there. writeDump is separate and needs only the finished JSON.
 */
#include "app/state_dump.h"

#include <fstream>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/ui/layout.h"

namespace {

// The address of x stands for the whole vector, so the components must stay adjacent in memory and
// the count must match the type.
eng::Json vec(const eng::Vec3& v) { return eng::detail::saveVec(&v.x, 3); }
eng::Json vec(const eng::Vec2& v) { return eng::detail::saveVec(&v.x, 2); }

eng::Json prefsJson(eng::PrefStore& prefs) {
    eng::Json out = eng::Json::object();
    // Visiting the variant stores each value under its own JSON type, so an integer preference
    // stays a number instead of becoming text.
    for (const eng::PrefEntry& e : prefs.all())
        std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
    return out;
}

eng::Json componentJson(const eng::Component& c) {
    eng::Json fields = eng::Json::object();
    for (const eng::FieldInfo& f : c.type().fields) {
        // A field without a save function leaves no key at all, which keeps it distinct from one
        // whose save threw and shows as null.
        if (!f.save) continue;
        try {
            fields[f.name] = f.save(c);
        } catch (const std::exception& e) {
            // One failing field costs only its own value; the component's other fields are still
            // saved.
            fields[f.name] = nullptr;
            eng::log().error("runner", "dump: {}.{}: {}", c.typeName(), f.name, e.what());
        }
    }
    return {{"type", c.typeName()}, {"enabled", c.isEnabled()}, {"fields", std::move(fields)}};
}

eng::Json objectJson(const eng::GameObject& o) {
    eng::Json components = eng::Json::array();
    for (const auto& c : o.components())
        if (!c->isDestroying()) components.push_back(componentJson(*c));
    return {{"path", o.path()},
            {"name", o.name()},
            {"tag", o.tag()},
            {"active", o.activeSelf()},
            {"position", vec(o.position())},
            {"rotation", eng::detail::saveRotation(o.rotation())},
            {"components", std::move(components)}};
}

const char* phaseName(eng::TouchPhase p) {
    static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
    // The enum value is the index, unchecked, so the names must keep the order of TouchPhase and
    // grow with it.
    return names[static_cast<int>(p)];
}

eng::Json inputJson(const eng::Input& in) {
    eng::Json touches = eng::Json::array();
    for (const eng::Touch& t : in.touches())
        touches.push_back({{"id", t.id}, {"phase", phaseName(t.phase)}, {"position", vec(t.position)}});
    eng::Json keys = eng::Json::array();
    // Value 0 is skipped and Count is the exclusive end, so a key added before Count is picked up
    // without a change here.
    for (size_t k = 1; k < static_cast<size_t>(eng::Key::Count); ++k)
        if (in.key(static_cast<eng::Key>(k))) keys.push_back(eng::keyName(static_cast<eng::Key>(k)));
    return {{"pointer", vec(in.pointerPosition())}, {"pointerHeld", in.pointerHeld()},
            {"pointerDown", in.pointerDown()},      {"pointerUp", in.pointerUp()},
            {"touches", std::move(touches)},        {"keys", std::move(keys)}};
}

/// One laid-out widget: where it is on the screen (pixels, y up) and what a finger would find.
eng::Json uiItemJson(const eng::UiItem& i) {
    const eng::UIElement& e = *i.element;
    eng::Json out = {{"path", e.gameObject().path()},
                     {"type", e.typeName()},
                     {"x", i.pixels.x},
                     {"y", i.pixels.y},
                     {"w", i.pixels.width},
                     {"h", i.pixels.height}};
    if (const auto* b = dynamic_cast<const eng::Button*>(&e)) {
        out["interactable"] = b->interactable;
        out["held"] = b->held;
        out["text"] = b->label;
    } else if (const auto* s = dynamic_cast<const eng::Slider*>(&e)) {
        out["interactable"] = s->interactable;
    } else if (const auto* t = dynamic_cast<const eng::Text*>(&e)) {
        out["text"] = t->text;
    }
    return out;
}

}  // namespace

eng::Json uiDump(eng::Engine& engine) {
    const eng::UiScreen screen = eng::UiScreen::of(engine.platform().screenSize());
    eng::Json items = eng::Json::array();
    // Without a scene the list stays empty, but the screen size is still reported.
    if (const eng::Scene* scene = engine.scene())
        for (const eng::UiItem& i : eng::layoutUi(*scene, screen)) items.push_back(uiItemJson(i));
    return {{"screen", {screen.pixels.x, screen.pixels.y}}, {"items", std::move(items)}};
}

eng::Json dumpState(eng::Engine& engine) {
    // Objects are converted before the log is read below, so a field error logged on the way can
    // appear in the same dump while the log is capturing.
    eng::Json objects = eng::Json::array();
    eng::Scene* scene = engine.scene();
    if (scene)
        for (const eng::GameObject* o : scene->allObjects()) objects.push_back(objectJson(*o));
    return {{"scene", scene ? eng::Json(scene->name()) : eng::Json(nullptr)},
            {"frame", engine.time().frame},
            {"timeScale", engine.timeScale()},
            {"prefs", prefsJson(engine.prefs())},
            {"log", eng::log().captured()},
            {"input", inputJson(engine.input())},
            {"ui", uiDump(engine)},
            {"objects", std::move(objects)}};
}

bool writeDump(const std::string& path, const eng::Json& state, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    // Names and texts come from files and scripts: never let a stray byte stop the dump.
    out << state.dump(2, ' ', false, eng::Json::error_handler_t::replace) << '\n';
    // Closing flushes the buffer, so a late failure such as a full disk shows in the check that
    // follows; the old content is already gone by then.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
