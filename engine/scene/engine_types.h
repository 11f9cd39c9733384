#pragma once
// Registers the engine's own component types (colliders, bodies, renderers, ...) by name.
namespace eng {
void registerEngineTypes();
}
