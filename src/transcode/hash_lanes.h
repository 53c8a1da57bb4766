// Constants and the tail of the lane-parallel multiply-by-31-and-add hash kernels. Unrolled by L,
// the recurrence is H = sum over k of A_k * 31^(L-1-k), A_k = A_k * 31^L + u[L*t + k] for step t,
// exact modulo 2^32. Static, like everything in the headers that the kernels built for the wider
// instruction sets include: no copy of theirs may stand in for another file's.
#pragma once

#include <stdint.h>
#include <string.h>

namespace ozm {
namespace {

template <int Lanes>
struct Sj2Powers {
    uint32_t weights[Lanes];  // 31^(Lanes-1) .. 31^0
    uint32_t step;            // 31^Lanes
    constexpr Sj2Powers() : weights(), step(1) {
        for (int k = Lanes - 1; k >= 0; --k) {
            weights[k] = step;
            step *= 31u;
        }
    }
};

// The plain recurrence from h over the last n units.
template <typename Unit>
inline uint32_t sj2Tail(uint32_t h, const Unit* p, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        Unit u;
        memcpy(&u, p + i, sizeof u);
        h = h * 31u + u;
    }
    return h;
}

}  // namespace
}  // namespace ozm
