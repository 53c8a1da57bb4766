// Splitting at a delimiter unit: the cases of the rules (empty pieces, the final delimiter,
// truncation, running out of slots), the checks and the slot-by-slot errors, and random
// splits against a naive one on a source flush against a guard page.
#include <gtest/gtest.h>

#include <vector>

#include "edit_api.h"
#include "guarded.h"
#include "rng.h"

namespace {

// Runs the split of each unit width against fixed cases, argument errors and random input. Slots
// owns the output side: its lengths go in as capacities and come back as the units written, so a
// test that needs the capacities afterwards keeps its own copy. The count works the same way,
// slots offered going in and pieces stored coming out. naiveSplit supplies the expected pieces for
// the random test, which works out truncation and the status from them.
template <typename Api>
class SplitC : public ::testing::Test {};
using Widths = ::testing::Types<EditApi8, EditApi16>;
TYPED_TEST_SUITE(SplitC, Widths);

// Caller-side slots: numSlots buffers of the given capacities.
template <typename Unit>
struct Slots {
    // Each buffer is one unit longer than its capacity and filled with 0x7E, so a write just past
    // the capacity shows up and even a capacity of 0 has real storage behind its pointer.
    std::vector<std::vector<Unit>> buffers;
    // These point into the buffers above, so resizing a buffer or copying the struct would leave
    // them aimed at the wrong storage.
    std::vector<Unit*> pointers;
    std::vector<int32_t> lengths;
    explicit Slots(const std::vector<int32_t>& capacities) : lengths(capacities) {
        for (int32_t capacity : capacities) buffers.emplace_back(capacity + 1, Unit(0x7E));
        for (auto& b : buffers) pointers.push_back(b.data());
    }
    // Meaningful only for a slot the split has filled; before that, lengths still holds the
    // capacity and the result would be filler.
    std::vector<Unit> segment(size_t i) const {
        return std::vector<Unit>(buffers[i].begin(), buffers[i].begin() + lengths[i]);
    }
};

// Pieces between delimiters; none for an empty source, and none after a final delimiter.
template <typename Unit>
std::vector<std::vector<Unit>> naiveSplit(const std::vector<Unit>& src, Unit delim) {
    std::vector<std::vector<Unit>> pieces;
    std::vector<Unit> current;
    // For "a,,b" the first comma stores "a", the second stores an empty piece, and "b" is still in
    // current when the loop ends.
    for (Unit u : src) {
        if (u == delim) {
            pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(u);
        }
    }
    // Stores that last open piece. For "," the loop has already stored one empty piece and the
    // source ends in the delimiter, so nothing is added.
    if (!src.empty() && src.back() != delim) pieces.push_back(current);
    return pieces;
}

}  // namespace

TYPED_TEST(SplitC, RuleCases) {
    using Unit = typename TypeParam::Unit;
    // The size of capacities is the number of slots offered, and the size of segments is the count
    // expected back.
    struct Case {
        const char* text;
        std::vector<int32_t> capacities;
        ozmStatus status;
        std::vector<const char*> segments;
    };
    const Case cases[] = {
        {"a,,b", {9, 9, 9, 9}, ozmOk, {"a", "", "b"}},
        {",", {9, 9, 9, 9}, ozmOk, {""}},
        {"", {9, 9, 9, 9}, ozmOk, {}},
        {",a", {9, 9}, ozmOk, {"", "a"}},
        {"abc,d", {2, 9}, ozmWrnSegmentTruncated, {"ab", "d"}},
        {"a,b,c", {9, 9}, ozmWrnSplitIncomplete, {"a", "b"}},
        {"a,b,", {9, 9}, ozmOk, {"a", "b"}},
        {"abc,d,e", {1, 9}, ozmWrnSplitIncomplete, {"a", "d"}},  // +26 over +27
        {"abc", {0}, ozmWrnSegmentTruncated, {""}},
        {"abc", {3}, ozmOk, {"abc"}},
    };
    for (const Case& c : cases) {
        const std::vector<Unit> src = unitsOf<Unit>(c.text);
        Slots<Unit> slots(c.capacities);
        int32_t numDst = static_cast<int32_t>(c.capacities.size());
        EXPECT_EQ(TypeParam::split(ptr(src), static_cast<int32_t>(src.size()), Unit(','), slots.pointers.data(),
                                   slots.lengths.data(), &numDst),
                  c.status)
            << c.text;
        ASSERT_EQ(numDst, static_cast<int32_t>(c.segments.size())) << c.text;
        for (size_t i = 0; i < c.segments.size(); ++i) {
            EXPECT_EQ(slots.segment(i), unitsOf<Unit>(c.segments[i])) << c.text << " slot " << i;
            // The index is at most the capacity, so the spare unit keeps it in bounds: "abc,d" cut
            // to "ab" in a slot of 2 reads unit 2, the one past the capacity.
            EXPECT_EQ(slots.buffers[i][slots.lengths[i]], Unit(0x7E)) << "no terminator";
        }
    }
}

TYPED_TEST(SplitC, ChecksInOrderAndSlotErrors) {
    using Unit = typename TypeParam::Unit;
    const std::vector<Unit> src = unitsOf<Unit>("ab,cd,ef");
    Slots<Unit> slots({4, 4, 4});
    int32_t numDst = 3;
    // The length is bad as well, so this pins the null check ahead of the length check.
    EXPECT_EQ(TypeParam::split(nullptr, -1, Unit(','), slots.pointers.data(), slots.lengths.data(), &numDst), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::split(src.data(), 8, Unit(','), nullptr, slots.lengths.data(), &numDst), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::split(src.data(), 8, Unit(','), slots.pointers.data(), nullptr, &numDst), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::split(src.data(), -1, Unit(','), slots.pointers.data(), slots.lengths.data(), nullptr), ozmErrNullPtr);
    EXPECT_EQ(TypeParam::split(src.data(), -1, Unit(','), slots.pointers.data(), slots.lengths.data(), &numDst), ozmErrLength);
    for (int32_t bad : {0, -1}) {
        numDst = bad;
        // The source is empty here, which shows that having nothing to split does not bypass the
        // check of the slot count.
        EXPECT_EQ(TypeParam::split(src.data(), 0, Unit(','), slots.pointers.data(), slots.lengths.data(), &numDst), ozmErrSize);
        EXPECT_EQ(numDst, bad);
    }
    // A null third slot: the first two are written, the count stays as it was.
    slots.pointers[2] = nullptr;
    // The loop above left -1 in the count.
    numDst = 3;
    EXPECT_EQ(TypeParam::split(src.data(), 8, Unit(','), slots.pointers.data(), slots.lengths.data(), &numDst), ozmErrNullPtr);
    EXPECT_EQ(numDst, 3);
    EXPECT_EQ(slots.segment(0), unitsOf<Unit>("ab"));
    EXPECT_EQ(slots.segment(1), unitsOf<Unit>("cd"));
    // A negative capacity in the second slot: the first is written.
    Slots<Unit> other({4, 4, 4});
    // Set after construction because the constructor sizes the buffers from the capacities; the
    // slot keeps a valid pointer and only its length is wrong.
    other.lengths[1] = -1;
    EXPECT_EQ(TypeParam::split(src.data(), 8, Unit(','), other.pointers.data(), other.lengths.data(), &numDst), ozmErrLength);
    EXPECT_EQ(numDst, 3);
    EXPECT_EQ(other.segment(0), unitsOf<Unit>("ab"));
    EXPECT_EQ(other.lengths[1], -1);
    // Slots beyond the ones reached are never looked at.
    Slots<Unit> unused({4, 4, 4});
    unused.pointers[2] = nullptr;
    unused.lengths[2] = -1;
    // Five units cover "ab,cd", which needs two of the three slots offered.
    EXPECT_EQ(TypeParam::split(src.data(), 5, Unit(','), unused.pointers.data(), unused.lengths.data(), &numDst), ozmOk);
    EXPECT_EQ(numDst, 2);
}

TYPED_TEST(SplitC, RandomAgainstNaiveSplit) {
    using Unit = typename TypeParam::Unit;
    ozmtest::Rng rng;
    ozmtest::GuardedRegion region(4096);
    const Unit delim = 0;  // a zero delimiter: no terminator logic may interfere
    for (int round = 0; round < 3000; ++round) {
        const size_t len = rng.range(0, 200);
        std::vector<Unit> src(len);
        const int32_t density = static_cast<int32_t>(rng.range(1, 40));
        // A higher density makes delimiters rarer and pieces longer, so rounds range from many
        // short pieces to a few that overflow their slots. The other units start at 1 and so never
        // equal the delimiter.
        for (Unit& u : src) u = rng.range(0, density) == 0 ? delim : static_cast<Unit>(rng.range(1, 0xFF));
        const auto pieces = naiveSplit(src, delim);
        const int32_t numSlots = static_cast<int32_t>(rng.range(1, 12));
        std::vector<int32_t> capacities(numSlots);
        for (int32_t& c : capacities) c = static_cast<int32_t>(rng.range(0, 60));
        Slots<Unit> slots(capacities);

        Unit* guarded = region.atEnd<Unit>(len);
        std::copy(src.begin(), src.end(), guarded);
        int32_t numDst = numSlots;
        const ozmStatus status = TypeParam::split(guarded, static_cast<int32_t>(len), delim, slots.pointers.data(),
                                                  slots.lengths.data(), &numDst);

        // With 5 pieces and 3 slots, 3 are produced and the status must be incomplete.
        const size_t produced = std::min(pieces.size(), static_cast<size_t>(numSlots));
        ASSERT_EQ(numDst, static_cast<int32_t>(produced));
        bool truncated = false;
        for (size_t i = 0; i < produced; ++i) {
            const auto& piece = pieces[i];
            // A piece of 10 units in a slot of 4 keeps its first 4 and marks the round as
            // truncated.
            const size_t kept = std::min(piece.size(), static_cast<size_t>(capacities[i]));
            truncated |= kept < piece.size();
            ASSERT_EQ(slots.lengths[i], static_cast<int32_t>(kept));
            ASSERT_TRUE(std::equal(piece.begin(), piece.begin() + kept, slots.buffers[i].begin()));
        }
        // Running out of slots outranks truncation, so a round with both expects the incomplete
        // warning.
        const ozmStatus expected = pieces.size() > produced ? ozmWrnSplitIncomplete
                                   : truncated              ? ozmWrnSegmentTruncated
                                                            : ozmOk;
        ASSERT_EQ(status, expected) << "round " << round;
    }
}
