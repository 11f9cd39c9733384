/*
 * Registers the vehicle components with the type system under their names. Each registration
 * passes a function that lists the component's fields and, for some, its callable operations.
 * Members left out of the lists, such as the car's control and pilot, are not registered here.
 */
#include "engine/core/types.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"
#include "engine/vehicle/touch_drive_controls.h"

namespace eng {

void registerVehicleTypes() {
    registerType<CarController>("CarController", false, [](TypeBuilder<CarController>& t) {
        // All but wheelVisuals are inherited from CarSettings; a tunable added there needs its own
        // entry in this list.
        ENG_FIELDS(t, wheelRadius, halfTrack, frontAxle, rearAxle, wheelHeight, suspensionRestLength, suspensionTravel,
                   suspensionStiffness, suspensionDamping, suspensionCompression, friction, rollInfluence,
                   maxSteerAngle, highSpeedSteer, engineForce, brakeForce, reverseForce, maxSpeed, maxReverseSpeed,
                   coastDeceleration, overspeedDeceleration, wheelVisuals);
        // Writes maxSpeed, so it changes the same value as the field above.
        ENG_OPS(t, setTopSpeed);
    });
    registerType<PlayerCarInput>("PlayerCarInput", false,
                                 [](TypeBuilder<PlayerCarInput>& t) { ENG_FIELDS(t, steerSpeed, steerReturnSpeed); });
    registerType<TouchDriveControls>("TouchDriveControls", false, [](TypeBuilder<TouchDriveControls>& t) {
        ENG_FIELDS(t, left, right, gas, brake, car, steerSpeed, steerReturnSpeed);
    });
    registerType<Autopilot>("Autopilot", false, [](TypeBuilder<Autopilot>& t) {
        ENG_FIELDS(t, cruiseSpeed, cornerSpeed, deceleration, lookAhead, arriveDistance);
        ENG_OPS(t, cancel);
    });
}

}  // namespace eng
