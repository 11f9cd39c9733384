#pragma once
// Registers the props, pickups, helicopter intro and spinner scripts with the engine's type table.
namespace game {
void registerPropsTypes();
}
