#pragma once
// Registers the traffic scripts with the engine's type table.
namespace game {
void registerTrafficTypes();
}
