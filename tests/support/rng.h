// Fixed-seed random data for the comparison tests: every run sees the same inputs.
#pragma once

#include <stdint.h>

#include <random>
#include <vector>

namespace ozmtest {

class Rng {
public:
    explicit Rng(uint32_t seed = 20261222u) : engine_(seed) {}
    uint32_t next() { return engine_(); }
    // Uniform in [lo, hi].
    int64_t range(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(engine_() % static_cast<uint64_t>(hi - lo + 1));
    }
    template <typename T>
    std::vector<T> units(size_t count, uint32_t maxValue = 0xFFFFFFFFu) {
        std::vector<T> v(count);
        for (auto& u : v) u = static_cast<T>(maxValue == 0xFFFFFFFFu ? engine_() : engine_() % (uint64_t(maxValue) + 1));
        return v;
    }

private:
    std::mt19937 engine_;
};

}  // namespace ozmtest
