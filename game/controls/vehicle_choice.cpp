/*
 * Moves the chosen vehicle to the replaced one's pose, swaps the names and redirects references
 * held elsewhere in the scene. match() first lists the corresponding objects and components of the
 * two trees; takePlaceOf() then looks up the target of each reference field in that list. A part
 * without a counterpart is not listed, so references to it stay as they were.
 */
#include "game/controls/vehicle_choice.h"

#include <utility>
#include <vector>

#include "engine/core/types.h"

namespace game {

namespace {

using Pairs = std::vector<std::pair<const eng::Object*, eng::Object*>>;

/// Pairs the parts of two vehicle trees: children by name, components by type and order.
void match(const eng::GameObject& from, eng::GameObject& to, Pairs& out) {
    out.emplace_back(&from, &to);
    for (const auto& c : from.components()) {
        // Counts the earlier components of the same type, so that the second collider of an object
        // pairs with the second one of its twin and not with the first.
        int nth = 0;
        for (const auto& earlier : from.components()) {
            if (earlier.get() == c.get()) break;
            if (&earlier->type() == &c->type()) ++nth;
        }
        for (const auto& d : to.components()) {
            if (&d->type() != &c->type()) continue;
            if (nth-- == 0) {
                out.emplace_back(c.get(), d.get());
                break;
            }
        }
    }
    // Names matter for children only: the two roots are paired whatever they are called, which is
    // needed because their names have been swapped by then.
    for (const eng::GameObject* child : from.children())
        if (eng::GameObject* twin = to.findChild(child->name()).get()) match(*child, *twin, out);
}

// True for the root itself too.
bool inside(const eng::GameObject& o, const eng::GameObject& root) {
    for (const eng::GameObject* p = &o; p; p = p->parent().get())
        if (p == &root) return true;
    return false;
}

}  // namespace

void takePlaceOf(eng::Scene& scene, eng::GameObject& chosen, eng::GameObject& replaced, const eng::Component& except) {
    chosen.setPositionAndRotation(replaced.position(), replaced.rotation());
    std::string name = replaced.name();
    replaced.setName(chosen.name());
    chosen.setName(std::move(name));

    Pairs pairs;
    match(replaced, chosen, pairs);
    for (eng::GameObject* o : scene.allObjects()) {
        // Both vehicles are left out, so the links each has to its own parts survive.
        if (inside(*o, replaced) || inside(*o, chosen)) continue;
        for (const auto& c : o->components()) {
            if (c.get() == &except) continue;
            for (const eng::FieldInfo& f : c->type().fields) {
                if (!f.refs) continue;
                f.refs(*c, [&](eng::RefBase& r) {
                    const eng::Object* at = r.object();
                    if (!at) return;
                    for (const auto& [a, b] : pairs)
                        if (a == at) {
                            r.setObject(b);
                            return;
                        }
                });
            }
        }
    }
}

}  // namespace game
