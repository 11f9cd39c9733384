#include "engine/core/types.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"
#include "engine/vehicle/touch_drive_controls.h"

namespace eng {

void registerVehicleTypes() {
    registerType<CarController>("CarController", false, [](TypeBuilder<CarController>& t) {
        t.field("wheelRadius", &CarSettings::wheelRadius).field("halfTrack", &CarSettings::halfTrack);
        t.field("frontAxle", &CarSettings::frontAxle).field("rearAxle", &CarSettings::rearAxle);
        t.field("wheelHeight", &CarSettings::wheelHeight);
        t.field("suspensionRestLength", &CarSettings::suspensionRestLength);
        t.field("suspensionTravel", &CarSettings::suspensionTravel);
        t.field("suspensionStiffness", &CarSettings::suspensionStiffness);
        t.field("suspensionDamping", &CarSettings::suspensionDamping);
        t.field("suspensionCompression", &CarSettings::suspensionCompression);
        t.field("friction", &CarSettings::friction).field("rollInfluence", &CarSettings::rollInfluence);
        t.field("maxSteerAngle", &CarSettings::maxSteerAngle).field("highSpeedSteer", &CarSettings::highSpeedSteer);
        t.field("engineForce", &CarSettings::engineForce).field("brakeForce", &CarSettings::brakeForce);
        t.field("reverseForce", &CarSettings::reverseForce);
        t.field("maxSpeed", &CarSettings::maxSpeed).field("maxReverseSpeed", &CarSettings::maxReverseSpeed);
        t.field("coastDeceleration", &CarSettings::coastDeceleration);
        t.field("overspeedDeceleration", &CarSettings::overspeedDeceleration);
        t.field("wheelVisuals", &CarController::wheelVisuals);
        t.op("setTopSpeed", &CarController::setTopSpeed);
    });
    registerType<PlayerCarInput>("PlayerCarInput", false, [](TypeBuilder<PlayerCarInput>& t) {
        t.field("steerSpeed", &PlayerCarInput::steerSpeed).field("steerReturnSpeed", &PlayerCarInput::steerReturnSpeed);
    });
    registerType<TouchDriveControls>("TouchDriveControls", false, [](TypeBuilder<TouchDriveControls>& t) {
        t.field("left", &TouchDriveControls::left).field("right", &TouchDriveControls::right);
        t.field("gas", &TouchDriveControls::gas).field("brake", &TouchDriveControls::brake);
        t.field("car", &TouchDriveControls::car);
        t.field("steerSpeed", &TouchDriveControls::steerSpeed).field("steerReturnSpeed", &TouchDriveControls::steerReturnSpeed);
    });
    registerType<Autopilot>("Autopilot", false, [](TypeBuilder<Autopilot>& t) {
        t.field("cruiseSpeed", &Autopilot::cruiseSpeed).field("cornerSpeed", &Autopilot::cornerSpeed);
        t.field("deceleration", &Autopilot::deceleration).field("lookAhead", &Autopilot::lookAhead);
        t.field("arriveDistance", &Autopilot::arriveDistance);
        t.op("cancel", &Autopilot::cancel);
    });
}

}  // namespace eng
