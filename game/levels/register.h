#pragma once
// Level files (content/levels/*.level) as scenes: the ".level" scene format.
namespace game {
void registerLevelFiles();
}
