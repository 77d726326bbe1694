// Object: the base of everything in a scene that can die (scene objects and components). Each one
// holds a slot in the handle table for as long as it lives, which is what lets Handle<T> tell a
// live target from a destroyed one without keeping a pointer.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct HandleEntry {
    Object* target = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out, so a zeroed handle is empty. Main thread only.
class HandleTable {
public:
    HandleTable();
    void Acquire(Object* target, std::uint32_t& slot, std::uint32_t& generation);
    void Release(std::uint32_t slot);
    Object* Lookup(std::uint32_t slot, std::uint32_t generation) const {
        if (slot >= _entries.size()) return nullptr;
        const HandleEntry& e = _entries[slot];
        return e.generation == generation ? e.target : nullptr;
    }
    std::size_t LiveCount() const { return _entries.size() - 1 - _free.size(); }

private:
    std::vector<HandleEntry> _entries;
    std::vector<std::uint32_t> _free;
};

// The one handle table of the process.
HandleTable& Handles();
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t HandleSlot() const { return _slot; }
    std::uint32_t HandleGeneration() const { return _generation; }

private:
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace engine
