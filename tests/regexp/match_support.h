// Running a search for the matcher's tests: the subject is copied flush against a guard page (and,
// in a second run, right after the leading one), so that any read outside it faults, and the
// records come back as (offset, length) pairs with (-1, -1) for unset groups.
#pragma once

#include <string.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "guarded.h"
#include "ozmbq.h"

namespace ozmtest {

struct FindResult {
    ozmStatus status = 0;
    std::vector<std::pair<int32_t, int32_t>> records;

    std::string text() const {
        std::ostringstream out;
        out << status << ":";
        for (auto& r : records) out << " (" << r.first << "," << r.second << ")";
        return out.str();
    }
};

inline FindResult findIn(ozmRegExpState* state, const std::string& subject, int32_t capacity, bool atEnd = true) {
    GuardedRegion region(subject.size() + 1);
    uint8_t* p = atEnd ? region.atEnd<uint8_t>(subject.size()) : region.atStart<uint8_t>();
    if (!subject.empty()) memcpy(p, subject.data(), subject.size());
    std::vector<ozmRegExpFind> finds(static_cast<size_t>(capacity) + 1);
    FindResult result;
    int32_t n = capacity;
    result.status = ozmsRegExpFind_8u(p, static_cast<int32_t>(subject.size()), state, finds.data(), &n);
    if (result.status < 0) return result;
    for (int32_t i = 0; i < n; ++i) {
        if (finds[i].pMatch == nullptr)
            result.records.emplace_back(-1, finds[i].matchLen);
        else
            result.records.emplace_back(static_cast<int32_t>(finds[i].pMatch - p), finds[i].matchLen);
    }
    return result;
}

// Both placements must give the same answer; the one flush against the end guard is returned.
inline std::string findText(ozmRegExpState* state, const std::string& subject, int32_t capacity = 64) {
    FindResult end = findIn(state, subject, capacity, true);
    FindResult start = findIn(state, subject, capacity, false);
    if (end.text() != start.text()) return "placement differs: " + end.text() + " / " + start.text();
    return end.text();
}

}  // namespace ozmtest
