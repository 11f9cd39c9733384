/*
 * Turns what the car touches into score and short-lived effects. Trigger entries lead to pickup or
 * smash and contacts to scoreContact, with the other object's tag choosing the path. Each path
 * ends by starting its own off sequence, which later switches off effect objects that the paths
 * share. The index drawn by roll picks the smash particles, so pickups and scoring contacts decide
 * which effect the next smash shows. When an effect is to be shown, its lookup returns null after
 * reporting a gap, so scoring carries on.
 */
#include "game/props/GetPoints.h"

#include <algorithm>

#include "game/state/contract.h"

namespace game {

namespace {
constexpr const char* kTag = "props";
constexpr eng::Vec3 kPickupLift{0, 0.3f, 0};
constexpr eng::Vec3 kSmashLift{0, 0.2f, 0};
constexpr int kRolls = 5;  // effect indices 0 to 4

// Tag to replacement index, in the order the tests run.
constexpr std::string_view kPropTags[] = {"speed10",  "speed20",  "barrier2", "billboard3", "folding1",
                                          "billboard2", "billboard1", "folding5", "Cart1",   "bench1",
                                          "booth2",   "booth1",   "warning",  "detour"};
constexpr std::string_view kPoint = "point";
}  // namespace

// The position in kPropTags is also the position in itemprops, so both lists must keep the same
// order: "Cart1" gives 8, and itemprops[8] must hold its broken pieces. The match is exact,
// including upper and lower case.
int GetPoints::propIndex(std::string_view tag) {
    for (int k = 0; k < static_cast<int>(std::size(kPropTags)); ++k)
        if (kPropTags[k] == tag) return k;
    return -1;
}

// The latest GetPoints to be created takes over instance, through which PointsHud reads the score.
void GetPoints::created() { instance = this; }

void GetPoints::tick() {
    DestroyObj = findWithTag(tags::Destroy);
    if (eng::GameObject* o = DestroyObj.get()) destroy(*o, kSweepDelay);
}

void GetPoints::triggerEnter(eng::Collider& otherCollider) {
    eng::GameObject& other = otherCollider.gameObject();
    // Two of the car's colliders can enter the same trigger in one step: it counts once.
    if (other.isDestroying() || !other.activeInHierarchy()) return;
    if (other.compareTag(kPoint)) {
        pickup(other);
        return;
    }
    if (const int k = propIndex(other.tag()); k >= 0) smash(other, k);
}

void GetPoints::contactBegin(const eng::Contact& contact) {
    eng::GameObject& other = *contact.other;
    if (other.compareTag(tags::Football)) scoreContact(other, foot, "foot", kFootballScore);
    if (other.compareTag(tags::Bottle)) scoreContact(other, tri, "tri", kBottleScore);
}

void GetPoints::pickup(eng::GameObject& other) {
    eng::OperationScope op;
    const eng::Vec3 at = other.position();
    if (eng::GameObject* t = piece(tri, "tri")) t->setActive(true);
    if (eng::GameObject* p = piece(prefab, "prefab")) {
        // The template itself is moved first, because this instantiate call is given no place,
        // unlike the one in smash.
        p->setPosition(at);
        scene().instantiate(*p).setActive(true);
    }
    // Once the point is off, the activeInHierarchy test in triggerEnter turns away the car's
    // second collider, so the 20 points are added once.
    other.setActive(false);
    score += kPointScore;
    roll();
    showAt(entry(particles, x, "particles"), at + kPickupLift);
    startSequence(off());
}

void GetPoints::smash(eng::GameObject& other, int index) {
    eng::OperationScope op;
    const eng::Vec3 at = other.position();
    const eng::Quat turn = other.rotation();
    // From here the isDestroying test in triggerEnter rejects the prop, so one prop leaves one set
    // of pieces. Its place and rotation were read beforehand for the clone.
    destroy(other);
    if (eng::GameObject* broken = entry(itemprops, index, "itemprops")) scene().instantiate(*broken, at, turn).setActive(true);
    // Smash makes no draw of its own: i is still the last roll, or 0 if there has been none.
    showAt(entry(itemparticles, i, "itemparticles"), at + kSmashLift);
    startSequence(off());
}

void GetPoints::scoreContact(eng::GameObject& other, eng::Ref<eng::GameObject>& effect, const char* effectName, int points) {
    eng::OperationScope op;
    if (eng::GameObject* e = piece(effect, effectName)) e->setActive(true);
    roll();
    showAt(entry(particles, x, "particles"), other.position() + kPickupLift);
    // An untagged object matches neither test in contactBegin, which is what limits a ball or
    // bottle to one score. The object itself stays in the scene.
    other.setTag(std::string(tags::Untagged));
    score += points;
    startSequence(off());
}

void GetPoints::roll() {
    // The upper bound is left out of the draw, so itemparticles needs five entries for every
    // result to find one.
    const int r = engine().randomRange(0, kRolls);
    i = r;
    temp = r;
}

void GetPoints::showAt(eng::GameObject* effect, const eng::Vec3& position) {
    if (!effect) return;
    effect->setLocalPosition(position);
    effect->setActive(true);
}

// Sequences are not cancelled or merged. With a pickup at 0 s and another at 0.6 s, the first
// sequence ends the shared sparkle at 1 s, after only 0.4 s of the second showing.
eng::Sequence GetPoints::off() {
    co_await eng::waitSeconds(kEffectTime);
    // Whatever is on now goes off, also what a later event switched on.
    if (eng::GameObject* f = foot.get()) f->setActive(false);
    if (eng::GameObject* t = tri.get()) t->setActive(false);
    if (eng::GameObject* e = entry(itemparticles, i, "itemparticles")) e->setActive(false);
    if (eng::GameObject* p = entry(particles, x, "particles")) p->setActive(false);
}

eng::GameObject* GetPoints::entry(const std::vector<eng::Ref<eng::GameObject>>& list, int index, const char* field) {
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        if (eng::GameObject* o = list[static_cast<size_t>(index)].get()) return o;
    // The index is part of the text, as in "itemprops[8]", so each bad index gets its own single
    // report instead of one for the whole list.
    reportOnce(std::string(field) + "[" + std::to_string(index) + "]");
    return nullptr;
}

eng::GameObject* GetPoints::piece(const eng::Ref<eng::GameObject>& ref, const char* field) {
    if (eng::GameObject* o = ref.get()) return o;
    reportOnce(field);
    return nullptr;
}

void GetPoints::reportOnce(std::string what) {
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    eng::log().error(kTag, "GetPoints on \"{}\": no {}; that effect is skipped, the points still count", self().name(), what);
    // The text is moved only now, after the log line has used it.
    reported_.push_back(std::move(what));
}

void GetPoints::describe(eng::TypeBuilder<GetPoints>& t) {
    ENG_FIELDS(t, score, foot, tri, prefab, particles, itemprops, itemparticles);
}

}  // namespace game
