// Unit access that stays defined at any address. Callers may hand 16-bit strings at odd
// addresses (packed records, byte buffers), so kernels read and write single units through
// memcpy, which compiles to one plain load or store.
#pragma once

#include <string.h>

namespace ozm {

template <typename Unit>
inline Unit loadUnit(const Unit* p) {
    Unit u;
    memcpy(&u, p, sizeof u);
    return u;
}

template <typename Unit>
inline void storeUnit(Unit* p, Unit u) {
    memcpy(p, &u, sizeof u);
}

}  // namespace ozm
