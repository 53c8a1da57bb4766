// Unit access that stays defined at any address. Callers may hand 16-bit strings at odd
// addresses (packed records, byte buffers), so kernels read and write single units through
// memcpy, which compiles to one plain load or store.
//
// Helpers in headers that the AVX2 and AVX-512 files include have internal linkage: an inline
// function with external linkage is one definition for the whole link, and the linker may keep
// the copy compiled for a wider level (a debug build does not inline it) for 128-bit callers too.
#pragma once

#include <string.h>

namespace ozm {

template <typename Unit>
static inline Unit loadUnit(const Unit* p) {
    Unit u;
    memcpy(&u, p, sizeof u);
    return u;
}

template <typename Unit>
static inline void storeUnit(Unit* p, Unit u) {
    memcpy(p, &u, sizeof u);
}

}  // namespace ozm
