/*
 * Hands out table slots to objects and recycles them, raising a slot's generation on release so
 * that old handles stop resolving.
 */
#include "engine/core/ref.h"

namespace eng {

// Starts with one slot, so acquire() never gives out index 0, the null handle.
std::vector<HandleTable::Slot> HandleTable::slots_(1);
std::vector<uint32_t> HandleTable::free_;

HandleTable::Handle HandleTable::acquire(Object* obj) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[index].object = obj;
    return {index, slots_[index].generation};
}

void HandleTable::release(Handle h) {
    if (h.index == 0 || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    // An outdated handle must not free a slot that now belongs to another object.
    if (s.generation != h.generation) return;
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
}

}  // namespace eng
