// The multi-pattern table: sizes on 32- and 64-bit targets and their overflow limit, the zero
// fill, the slot rules of add, delete and modify, and the search with each pattern's own status
// in its record and the records of free slots left alone.
#include <gtest/gtest.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "ozmbq.h"
#include "regexp_fixtures.h"
#include "test_core.h"

namespace {

using ozmtest::CompiledPattern;

// The documented layout, for reading the slots back.
struct Table {
    uint32_t capacity;
    ozmRegExpState** patterns;
    uint32_t* ids;
};

constexpr uint32_t kSlot = sizeof(void*) + 4;
constexpr uint32_t kHeader = sizeof(void*) == 8 ? 24 : 12;

// A table in caller memory, filled with a pattern before Init.
class TableBuffer {
public:
    explicit TableBuffer(uint32_t capacity) {
        int32_t size = 0;
        EXPECT_EQ(ozmsRegExpMultiGetSize(capacity, &size), ozmOk);
        bytes_.assign(static_cast<size_t>(size) / 8 + 1, 0xA5A5A5A5A5A5A5A5ull);
        size_ = size;
    }
    ozmRegExpMultiState* get() { return reinterpret_cast<ozmRegExpMultiState*>(bytes_.data()); }
    const Table& view() { return *reinterpret_cast<const Table*>(bytes_.data()); }
    int32_t size() const { return size_; }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }

private:
    std::vector<uint64_t> bytes_;
    int32_t size_ = 0;
};

// The id of each slot (0 when free), checking that free slots hold no pattern and used ones do.
std::vector<uint32_t> slots(TableBuffer& t) {
    std::vector<uint32_t> ids;
    const Table& v = t.view();
    for (uint32_t i = 0; i < v.capacity; ++i) {
        EXPECT_EQ(v.patterns[i] == nullptr, v.ids[i] == 0) << "slot " << i;
        ids.push_back(v.ids[i]);
    }
    return ids;
}

}  // namespace

TEST(MultiTable, Sizes) {
    int32_t size = -1;
    EXPECT_EQ(ozmsRegExpMultiGetSize(1, &size), ozmOk);
    EXPECT_EQ(size, sizeof(void*) == 8 ? 36 : 20);
    EXPECT_EQ(ozmsRegExpMultiGetSize(100, &size), ozmOk);
    EXPECT_EQ(size, sizeof(void*) == 8 ? 24 + 12 * 100 : 12 + 8 * 100);
    // The largest capacity whose size fits a signed 32-bit count, and the next one.
    const uint32_t largest = (INT32_MAX - kHeader) / kSlot;
    EXPECT_EQ(ozmsRegExpMultiGetSize(largest, &size), ozmOk);
    EXPECT_EQ(size, static_cast<int32_t>(kHeader + kSlot * largest));
    size = 77;
    for (uint32_t tooMany : {largest + 1, 0x80000000u, 0xFFFFFFFFu, 0u}) {
        EXPECT_EQ(ozmsRegExpMultiGetSize(tooMany, &size), ozmErrSize) << tooMany;
        EXPECT_EQ(size, 77);
    }
    EXPECT_EQ(ozmsRegExpMultiGetSize(1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiGetSize(0, nullptr), ozmErrNullPtr);
}

TEST(MultiTable, InitZeroesBothArrays) {
    TableBuffer t(5);
    ASSERT_EQ(ozmsRegExpMultiInit(t.get(), 5), ozmOk);
    const Table& v = t.view();
    EXPECT_EQ(v.capacity, 5u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(v.patterns), t.bytes() + kHeader);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(v.ids), t.bytes() + kHeader + 5 * sizeof(void*));
    for (int32_t i = static_cast<int32_t>(kHeader); i < t.size(); ++i) EXPECT_EQ(t.bytes()[i], 0) << i;
    EXPECT_EQ(ozmsRegExpMultiInit(nullptr, 5), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiInit(nullptr, 0), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiInit(t.get(), 0), ozmErrSize);
    EXPECT_EQ(ozmsRegExpMultiInit(t.get(), 0xFFFFFFFFu), ozmErrSize);
}

TEST(MultiTable, InitAlloc) {
    EXPECT_EQ(ozmsRegExpMultiInitAlloc(nullptr, 4), ozmErrNullPtr);
    ozmRegExpMultiState* table = reinterpret_cast<ozmRegExpMultiState*>(1);
    EXPECT_EQ(ozmsRegExpMultiInitAlloc(&table, 0), ozmErrSize);
    EXPECT_EQ(ozmsRegExpMultiInitAlloc(&table, 0xFFFFFFFFu), ozmErrSize);
    {
        ozmtest::CoreOverride failing;
        failing.failAllocations();
        EXPECT_EQ(ozmsRegExpMultiInitAlloc(&table, 4), ozmErrNullPtr);  // not ozmErrNoMemory
        EXPECT_EQ(table, nullptr);
    }
    ozmtest::resetCoreCalls();
    ASSERT_EQ(ozmsRegExpMultiInitAlloc(&table, 3), ozmOk);
    ASSERT_NE(table, nullptr);
    const Table& v = *reinterpret_cast<const Table*>(table);
    EXPECT_EQ(v.capacity, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v.patterns[i], nullptr);
        EXPECT_EQ(v.ids[i], 0u);
    }
    ozmsRegExpMultiFree(table);
    EXPECT_EQ(ozmtest::coreCalls().allocations, 1);
    EXPECT_EQ(ozmtest::coreCalls().releases, 1);
}

// Slot rules: lowest free slot on add, lowest slot with the id on delete and modify, ids not
// unique, and a full table or a missing id changing nothing.
TEST(MultiTable, SlotRules) {
    CompiledPattern a("a", ""), b("b", ""), c("c", "");
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    TableBuffer t(2);
    ASSERT_EQ(ozmsRegExpMultiInit(t.get(), 2), ozmOk);
    EXPECT_EQ(ozmsRegExpMultiAdd(a.get(), 5, t.get()), ozmOk);
    EXPECT_EQ(ozmsRegExpMultiAdd(b.get(), 7, t.get()), ozmOk);
    EXPECT_EQ(ozmsRegExpMultiAdd(c.get(), 9, t.get()), ozmErrNoMemory);
    EXPECT_EQ(slots(t), (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(ozmsRegExpMultiDelete(5, t.get()), ozmOk);
    EXPECT_EQ(slots(t), (std::vector<uint32_t>{0, 7}));
    EXPECT_EQ(ozmsRegExpMultiAdd(c.get(), 9, t.get()), ozmOk);
    EXPECT_EQ(slots(t), (std::vector<uint32_t>{9, 7}));
    EXPECT_EQ(t.view().patterns[0], c.get());

    TableBuffer u(4);
    ASSERT_EQ(ozmsRegExpMultiInit(u.get(), 4), ozmOk);
    EXPECT_EQ(ozmsRegExpMultiAdd(a.get(), 3, u.get()), ozmOk);
    EXPECT_EQ(ozmsRegExpMultiAdd(b.get(), 3, u.get()), ozmOk);  // ids need not be unique
    EXPECT_EQ(ozmsRegExpMultiAdd(a.get(), 8, u.get()), ozmOk);  // nor patterns
    EXPECT_EQ(ozmsRegExpMultiModify(c.get(), 3, u.get()), ozmOk);
    EXPECT_EQ(u.view().patterns[0], c.get());  // the lower slot with the id
    EXPECT_EQ(u.view().patterns[1], b.get());
    EXPECT_EQ(ozmsRegExpMultiDelete(3, u.get()), ozmOk);
    EXPECT_EQ(slots(u), (std::vector<uint32_t>{0, 3, 8, 0}));
    EXPECT_EQ(ozmsRegExpMultiDelete(3, u.get()), ozmOk);
    EXPECT_EQ(ozmsRegExpMultiDelete(3, u.get()), ozmErrNotFound);
    EXPECT_EQ(ozmsRegExpMultiModify(a.get(), 4, u.get()), ozmErrNotFound);
    EXPECT_EQ(slots(u), (std::vector<uint32_t>{0, 0, 8, 0}));
    EXPECT_EQ(u.view().patterns[2], a.get());

    // Checks: null pointers, then the id.
    EXPECT_EQ(ozmsRegExpMultiAdd(nullptr, 0, u.get()), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiAdd(a.get(), 1, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiAdd(a.get(), 0, u.get()), ozmErrBadId);
    EXPECT_EQ(ozmsRegExpMultiDelete(0, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiDelete(0, u.get()), ozmErrBadId);
    EXPECT_EQ(ozmsRegExpMultiModify(nullptr, 8, u.get()), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiModify(a.get(), 8, nullptr), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiModify(a.get(), 0, u.get()), ozmErrBadId);
    EXPECT_EQ(slots(u), (std::vector<uint32_t>{0, 0, 8, 0}));
}

TEST(MultiTable, Search) {
    CompiledPattern digits("\\d+", ""), word("[a-z]+", "g"), none("q", ""), nested("(a)+", "");
    ASSERT_TRUE(digits.ok() && word.ok() && none.ok() && nested.ok());
    ASSERT_EQ(ozmsRegExpSetMatchLimit(20, nested.get()), ozmOk);
    std::vector<uint64_t> notCompiled(40100 / 8, 0);

    TableBuffer t(7);
    ASSERT_EQ(ozmsRegExpMultiInit(t.get(), 7), ozmOk);
    ASSERT_EQ(ozmsRegExpMultiAdd(digits.get(), 11, t.get()), ozmOk);   // slot 0
    ASSERT_EQ(ozmsRegExpMultiAdd(none.get(), 22, t.get()), ozmOk);     // slot 1, freed below
    ASSERT_EQ(ozmsRegExpMultiAdd(word.get(), 33, t.get()), ozmOk);     // slot 2
    ASSERT_EQ(ozmsRegExpMultiAdd(none.get(), 44, t.get()), ozmOk);     // slot 3
    ASSERT_EQ(ozmsRegExpMultiAdd(digits.get(), 55, t.get()), ozmOk);   // slot 4: no room for records
    ASSERT_EQ(ozmsRegExpMultiAdd(reinterpret_cast<ozmRegExpState*>(notCompiled.data()), 66, t.get()), ozmOk);
    ASSERT_EQ(ozmsRegExpMultiAdd(nested.get(), 77, t.get()), ozmOk);   // slot 6: the match limit
    ASSERT_EQ(ozmsRegExpMultiDelete(22, t.get()), ozmOk);

    // (a)+ needs a level per "a" at the start: more than the limit of 20.
    const std::string subject = std::string(30, 'a') + " 123 cd";
    const uint8_t* s = reinterpret_cast<const uint8_t*>(subject.data());
    std::vector<std::vector<ozmRegExpFind>> records(7, std::vector<ozmRegExpFind>(4));
    std::vector<ozmRegExpMultiFind> results(7);
    for (size_t i = 0; i < 7; ++i) {
        results[i].used = -5;
        results[i].patternId = 0xDEAD;
        results[i].numFind = i == 4 ? 0 : 4;
        results[i].status = 999;
        results[i].pFind = records[i].data();
    }
    ozmtest::resetCoreCalls();
    ASSERT_EQ(ozmsRegExpMultiFind_8u(s, static_cast<int32_t>(subject.size()), results.data(), t.get()), ozmOk);
    // One kernel level for the whole table.
    EXPECT_EQ(ozmtest::coreCalls().levelQueries, OZM_WIDE ? 1 : 0);

    struct Want {
        int32_t used;
        uint32_t id;
        int32_t numFind;
        ozmStatus status;
    };
    const Want want[7] = {
        {1, 11, 1, ozmOk},              // "123"
        {-5, 0xDEAD, 4, 999},           // free slot: record untouched
        {1, 33, 2, ozmOk},              // find-all: the a's and "cd"
        {1, 44, 0, ozmOk},              // no match
        {1, 55, 0, ozmErrSize},         // its own record had no room
        {1, 66, 4, ozmErrBadState},     // not a compiled pattern
        {1, 77, 0, ozmErrMatchLimit},   // the refused search, in its record only
    };
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_EQ(results[i].used, want[i].used);
        EXPECT_EQ(results[i].patternId, want[i].id);
        if (want[i].status != ozmErrBadState) {
            EXPECT_EQ(results[i].numFind, want[i].numFind);
        }
        EXPECT_EQ(results[i].status, want[i].status);
        EXPECT_EQ(results[i].pFind, records[i].data());
    }
    EXPECT_EQ(records[0][0].pMatch, s + 31);
    EXPECT_EQ(records[0][0].matchLen, 3);
    EXPECT_EQ(records[2][0].pMatch, s);
    EXPECT_EQ(records[2][0].matchLen, 30);
    EXPECT_EQ(records[2][1].pMatch, s + 35);
    EXPECT_EQ(records[2][1].matchLen, 2);

    // The multi search takes no empty subject, unlike ozmsRegExpFind_8u.
    EXPECT_EQ(ozmsRegExpMultiFind_8u(s, 0, results.data(), t.get()), ozmErrSize);
    EXPECT_EQ(ozmsRegExpMultiFind_8u(nullptr, 0, results.data(), t.get()), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiFind_8u(s, 1, nullptr, t.get()), ozmErrNullPtr);
    EXPECT_EQ(ozmsRegExpMultiFind_8u(s, 1, results.data(), nullptr), ozmErrNullPtr);
}
