// Unit: the value of a stream that only says "it happened" (a click, an animation end).
#pragma once

namespace engine::rx {

struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

// The (previous, new) values of a stream, made by Pairwise().
template <class T>
struct Pair {
    T previous;
    T current;
    friend bool operator==(const Pair& a, const Pair& b) {
        return a.previous == b.previous && a.current == b.current;
    }
};

}  // namespace engine::rx
