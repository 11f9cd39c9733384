#pragma once
// On the player's car: point pickups, smashable roadside props, footballs and bottles.
//   - Driving through a "point" trigger hides it, clones the pickup effect template there, shows
//     a sparkle and adds 20 to the score.
//   - Driving through one of the fourteen prop triggers destroys the prop and clones its broken
//     pieces (the itemprops entry for its tag) at the prop's place; no points.
//   - Touching a "football" or a "bottle" scores 10 or 20 once (its tag is cleared).
//   - Every frame one object tagged "destroy" is handed to the engine to go 2 s later.
// Each pickup, smash and scoring contact switches its effects off again 1 s later (`off`).
//
// Templates (prefab, itemprops) are kept in the scene switched off, so that they neither show
// nor get swept; their clones are switched on. A missing template or effect is reported once by
// name and that effect is skipped; the points still count.
#include <string>
#include <vector>

#include "engine/runtime/script.h"

namespace game {

class GetPoints : public eng::Script {
public:
    static constexpr int kPointScore = 20, kFootballScore = 10, kBottleScore = 20;
    /// Seconds of scaled game time an effect stays on.
    static constexpr float kEffectTime = 1;
    /// Seconds after it is first found that a "destroy" object goes.
    static constexpr float kSweepDelay = 2;

    int score = 0;
    static inline eng::Ref<GetPoints> instance{nullptr, "GetPoints.instance"};
    eng::Ref<eng::GameObject> foot;
    eng::Ref<eng::GameObject> tri;
    eng::Ref<eng::GameObject> prefab;
    std::vector<eng::Ref<eng::GameObject>> particles;
    std::vector<eng::Ref<eng::GameObject>> itemprops;
    std::vector<eng::Ref<eng::GameObject>> itemparticles;
    int i = 0;     // itemparticles entry: drawn at each pickup and scoring contact
    int temp = 0;  // the same draw; nothing reads it
    int x = 0;     // particles entry; never changes
    eng::Ref<eng::GameObject> DestroyObj;

    /// The replacement index of a smashable prop's tag, or -1.
    static int propIndex(std::string_view tag);

    void created() override;
    void tick() override;
    void triggerEnter(eng::Collider& other) override;
    void contactBegin(const eng::Contact& contact) override;

    static void describe(eng::TypeBuilder<GetPoints>& t);

private:
    void pickup(eng::GameObject& other);
    void smash(eng::GameObject& other, int index);
    void scoreContact(eng::GameObject& other, eng::Ref<eng::GameObject>& effect, const char* effectName, int points);
    void roll();
    void showAt(eng::GameObject* effect, const eng::Vec3& position);
    eng::Sequence off();
    /// The entry, or nullptr (reported once) when the list is too short or the entry is gone.
    eng::GameObject* entry(const std::vector<eng::Ref<eng::GameObject>>& list, int index, const char* field);
    /// The object, or nullptr (reported once) when it is missing.
    eng::GameObject* piece(const eng::Ref<eng::GameObject>& ref, const char* field);
    void reportOnce(std::string what);

    std::vector<std::string> reported_;
};

}  // namespace game
