#pragma once
// What the game promises players, written here as numbers of the tests' own: a test compares
// against these, not against the code's constants, so it fails when a constant drifts.
namespace testing_support {

/// Seconds of scaled game time from a drop until the taxi is free again.
inline constexpr float kPromisedDropRelease = 2;
/// Degrees of yaw the camera target swings to while the taxi is held at a stop.
inline constexpr float kPromisedStopCameraYaw = 110;
/// The fare a delivered passenger group adds to the saved earnings.
inline constexpr int kPromisedFare = 100;

}  // namespace testing_support
