#pragma once
// Registers every game script type with the engine, by the name scenes use.
namespace game {
void registerGameTypes();
}
