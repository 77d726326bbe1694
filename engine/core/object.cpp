/*
 * Gives each Object a slot in one shared table on construction and takes it back on destruction.
 * Freed slots are reused, and the generation tells one occupant from the next.
 */
#include "engine/core/object.h"

namespace engine {
namespace detail {

HandleTable::HandleTable() {
    _entries.emplace_back();
}

void HandleTable::Acquire(Object* target, std::uint32_t& slot, std::uint32_t& generation) {
    if (_free.empty()) {
        _entries.push_back({target, 1});
        slot = static_cast<std::uint32_t>(_entries.size() - 1);
    } else {
        slot = _free.back();
        _free.pop_back();
        _entries[slot].target = target;
    }
    generation = _entries[slot].generation;
}

void HandleTable::Release(std::uint32_t slot) {
    HandleEntry& e = _entries[slot];
    // A slot first used at generation 1 moves to 2 here, so old handles carrying 1 stop matching
    // even after reuse.
    e.target = nullptr;
    // Generation 0 is what an empty handle carries; skip it when the counter wraps.
    if (++e.generation == 0) e.generation = 1;
    _free.push_back(slot);
}

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

}  // namespace detail

Object::Object() {
    detail::Handles().Acquire(this, _slot, _generation);
}

Object::~Object() {
    detail::Handles().Release(_slot);
}

}  // namespace engine
