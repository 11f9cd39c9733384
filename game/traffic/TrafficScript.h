#pragma once
// A one-way traffic car: always heads for the first waypoint of its list, brakes for objects
// tagged "Trafic" ahead of it, and switches its own car off at the first trigger it enters.
#include <string>

#include "game/traffic/TrafficDriver.h"

namespace game {

class TrafficScript : public TrafficDriver {
public:
    /// Set in the editor; nothing reads it.
    std::string tagName;

    void triggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<TrafficScript>& t);

protected:
    void applyBrak(const eng::RaycastHit& rayHit) override;
};

}  // namespace game
