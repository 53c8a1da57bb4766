// 16-bit strings at odd addresses: callers may hand them to the library (packed records, byte
// buffers), so tests place units at any byte address and read results back with byte copies,
// which keeps the test's own accesses defined.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

namespace ozmtest {

// Copies the units to `at` and returns `at` as a unit pointer (only ever passed to the library).
template <typename Unit>
Unit* placeAt(uint8_t* at, const std::vector<Unit>& units) {
    if (!units.empty()) memcpy(at, units.data(), units.size() * sizeof(Unit));
    return reinterpret_cast<Unit*>(at);
}

template <typename Unit>
std::vector<Unit> readBack(const Unit* p, size_t count) {
    std::vector<Unit> units(count);
    if (count != 0) memcpy(units.data(), p, count * sizeof(Unit));
    return units;
}

}  // namespace ozmtest
