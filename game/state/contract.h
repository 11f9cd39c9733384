#pragma once
// The names scripts and scenes share: scenes, tags, object names, clip names, input axes, the
// warning layer and the child positions that carry a role. Script type names come from the
// type table (eng::typeName<T>()).
#include <string>
#include <string_view>

namespace game {

namespace scenes {
inline constexpr std::string_view Splash = "Splash";  // first of the build list
inline constexpr std::string_view Mainmenu = "Mainmenu";
inline constexpr std::string_view GameOver = "Game Over";
inline constexpr std::string_view MainMenuCompleted = "Main Menu";  // loaded by the end-of-game screen
inline constexpr std::string_view LevelPrefix = "Level";
inline constexpr int LevelCount = 20;
/// "Level" followed by the number in decimal, no leading zeros.
inline std::string level(int n) { return std::string(LevelPrefix) + std::to_string(n); }
}  // namespace scenes

namespace tags {
inline constexpr std::string_view PassengerStart = "PassengerStart";
inline constexpr std::string_view PassengerEnd = "PassengerEnd";
inline constexpr std::string_view Passengers = "Passengers";
inline constexpr std::string_view Vehicle = "Vehicle";
inline constexpr std::string_view Hardle = "Hardle";
inline constexpr std::string_view TrafficCar = "TrafficCar";
inline constexpr std::string_view Water = "Water";
inline constexpr std::string_view CompletePoint = "CompletePoint";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Circle = "circle";
inline constexpr std::string_view EndPoint = "EndPoint";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view CameraTarget = "CameraTarget";
inline constexpr std::string_view Prop = "Prop";
inline constexpr std::string_view SpeedUp = "speedup";
inline constexpr std::string_view SpeedDown = "speeddown";
inline constexpr std::string_view Trafic = "Trafic";
inline constexpr std::string_view Truck = "Truck";
inline constexpr std::string_view Signal = "signal";
inline constexpr std::string_view Destroy = "destroy";
inline constexpr std::string_view Bottle = "bottle";
inline constexpr std::string_view Football = "football";
inline constexpr std::string_view Untagged = "Untagged";
/// Pickups and smashable roadside props.
inline constexpr std::string_view Pickups[] = {"point",    "speed10", "speed20", "barrier2", "billboard1",
                                               "billboard2", "billboard3", "folding1", "folding5", "Cart1",
                                               "bench1",   "booth1",  "booth2",  "warning", "detour"};
}  // namespace tags

namespace names {
inline constexpr std::string_view HudCamera = "Hud Camera";
inline constexpr std::string_view PlayerCar = "NewCar_Lighting";
inline constexpr std::string_view Pedestrian = "Passenger";  // compared by object name, not tag
}  // namespace names

namespace clips {
inline constexpr std::string_view PassengerPick = "Passenger Pick";
inline constexpr std::string_view PassengerDrop = "Passenger Drop";
inline constexpr std::string_view Walk = "Walk";                    // on a walker's child 0
inline constexpr std::string_view WalkAnimation = "Walk Animation";  // on a decorative figure
inline constexpr float WalkSpeed = 1.5f;
inline constexpr float WalkAnimationSpeed = 3.0f;
}  // namespace clips

namespace axes {
inline constexpr std::string_view Horizontal = "Horizontal";
inline constexpr std::string_view MouseX = "Mouse X";
inline constexpr std::string_view MouseY = "Mouse Y";
}  // namespace axes

namespace layers {
inline constexpr int Warning = 10;           // what the proximity warning sees
inline constexpr int WarningMask = 1 << 10;  // 1024
}  // namespace layers

/// Children addressed by position.
namespace children {
inline constexpr int WalkerHolder = 1;      // of a passenger group
inline constexpr int ExitWalkerSource = 0;  // of a walker holder
inline constexpr int WalkerFigure = 0;      // of a walker: carries the "Walk" clip
inline constexpr int LockOverlay = 0;       // of a level button
}  // namespace children

// --- level flow -----------------------------------------------------------------------------
namespace scenes {
/// The end-of-game screen, loaded by the last level's complete panel.
inline constexpr std::string_view GameCompleted = "Game Completed";
}  // namespace scenes

/// Web addresses the game opens (settings, not data).
namespace links {
/// The app's own page in the store app.
inline std::string storePage(const std::string& applicationId) { return "market://details?id=" + applicationId; }
inline constexpr std::string_view DeveloperPage = "https://play.google.com/store/apps/developer?id=Taxi+City+Games";
}  // namespace links

}  // namespace game
