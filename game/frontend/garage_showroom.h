#pragma once
// Fills the garage from content/vehicles.json when the menu scene starts: one vehicle on the
// turntable per entry (its model, or a tinted sedan while its model is not made yet), one
// spec panel each, cloned from `specTemplate`, with bars computed from the vehicle's real
// handling numbers, and the garage's prices. So the garage shows what the levels drive.
//
// `Turntable` turns its object about the vertical axis.
#include "engine/runtime/script.h"

namespace game {

class VehicleSelection;

class GarageShowroom : public eng::Script {
public:
    eng::Ref<VehicleSelection> garage;
    /// Parent of the vehicles.
    eng::Ref<eng::GameObject> turntable;
    /// A spec panel to copy (kept switched off) and where the copies go.
    eng::Ref<eng::GameObject> specTemplate;
    eng::Ref<eng::GameObject> specParent;

    void created() override;

    static void describe(eng::TypeBuilder<GarageShowroom>& t);
};

class Turntable : public eng::Script {
public:
    float degreesPerSecond = 20;
    void tick() override;
    static void describe(eng::TypeBuilder<Turntable>& t);
};

}  // namespace game
