// The export frame: version record, entry table order and shared slot, placeholders.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "entry_decls.h"
#include "frame/entry.h"
#include "ozmbq.h"

TEST(Version, RecordValuesAndStrings) {
    const ozmLibraryVersion* v = ozmbqGetLibVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, ozmbqGetLibVersion());
    EXPECT_EQ(v->versionMajor, 8);
    EXPECT_EQ(v->versionMinor, 2);
    EXPECT_EQ(v->versionUpdate, 1);
    EXPECT_EQ(v->revision, 44077);
    EXPECT_EQ(memcmp(v->cpuVariant, "zd\0\0", 4), 0);
    EXPECT_STREQ(v->libraryName, "ozmBQ AVX (zd)");
    EXPECT_STREQ(v->versionText, "8.2.1 (r44077)");
    EXPECT_STREQ(v->buildDate, "Oct  9 2014");
    EXPECT_EQ(strlen(v->buildDate), 11u);
    // The dotted numbers of the text agree with the fields.
    char expected[32];
    snprintf(expected, sizeof expected, "%d.%d.%d (r%d)", v->versionMajor, v->versionMinor,
             v->versionUpdate, v->revision);
    EXPECT_STREQ(v->versionText, expected);
}

TEST(EntryTable, NamesInAsciiOrder) {
    std::vector<std::string> names(ozmEntryNames, ozmEntryNames + ozmEntryCount);
    EXPECT_EQ(names.size(), 90u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 90u);
    EXPECT_EQ(names.front(), "ozmbqGetLibVersion");
    EXPECT_EQ(names.back(), "ozmsUppercase_16u_I");
    auto slot = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(slot("ozmsConcatC_16u_D2L"), slot("ozmsConcat_16u"));
    EXPECT_LT(slot("ozmsFindCAny_16u"), slot("ozmsFindC_16u"));
}

TEST(EntryTable, FreeFunctionsShareOneSlotImplementation) {
    int freeSlot = -1, multiFreeSlot = -1;
    for (int i = 0; i < ozmEntryCount; ++i) {
        if (strcmp(ozmEntryNames[i], "ozmsRegExpFree") == 0) freeSlot = i;
        if (strcmp(ozmEntryNames[i], "ozmsRegExpMultiFree") == 0) multiFreeSlot = i;
    }
    ASSERT_GE(freeSlot, 0);
    ASSERT_GE(multiFreeSlot, 0);
    EXPECT_EQ(ozmEntryTable[freeSlot], ozmEntryTable[multiFreeSlot]);
    EXPECT_EQ(ozmEntryTable[freeSlot], reinterpret_cast<ozmEntry>(&ownImpl_ozmsRegExpFree));
}

namespace {

int slotOf(const char* name) {
    for (int i = 0; i < ozmEntryCount; ++i)
        if (strcmp(ozmEntryNames[i], name) == 0) return i;
    return -1;
}

// The address of the slot an export jumps through, decoded from its machine code, or null when
// the export is not one of the one-jump entries (the portable build's forwarders).
const void* slotJumpedThrough(const void* entry) {
    const uint8_t* code = static_cast<const uint8_t*>(entry);
#if defined(__x86_64__)
    // jmp *disp32(%rip)
    if (code[0] != 0xFF || code[1] != 0x25) return nullptr;
    int32_t disp;
    memcpy(&disp, code + 2, 4);
    return code + 6 + disp;
#elif defined(__i386__) && defined(_WIN32)
    // jmp *slot (an absolute address: the PE image is relocated, not position independent)
    if (code[0] != 0xFF || code[1] != 0x25) return nullptr;
    uint32_t slot;
    memcpy(&slot, code + 2, 4);
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(slot));
#elif defined(__i386__)
    // call ownEntryPc; addl $GOT-., %eax; jmp *slot@GOTOFF(%eax)
    if (code[0] != 0xE8 || code[5] != 0x05 || code[10] != 0xFF || code[11] != 0xA0) return nullptr;
    uint32_t gotOffset, slotOffset;
    memcpy(&gotOffset, code + 6, 4);
    memcpy(&slotOffset, code + 12, 4);
    uintptr_t got = reinterpret_cast<uintptr_t>(code + 5) + gotOffset;
    return reinterpret_cast<const void*>(got + slotOffset);
#else
    return nullptr;
#endif
}

}  // namespace

TEST(EntryTable, ExportsJumpThroughTheirSlot) {
    struct {
        const char* name;
        const void* entry;
    } exports[] = {
        {"ozmbqGetLibVersion", reinterpret_cast<const void*>(&ozmbqGetLibVersion)},
        {"ozmsCompareIgnoreCaseLatin_16u", reinterpret_cast<const void*>(&ozmsCompareIgnoreCaseLatin_16u)},
        {"ozmsFindC_8u", reinterpret_cast<const void*>(&ozmsFindC_8u)},
        {"ozmsRegExpMultiFree", reinterpret_cast<const void*>(&ozmsRegExpMultiFree)},
        {"ozmsUppercase_16u_I", reinterpret_cast<const void*>(&ozmsUppercase_16u_I)},
    };
    for (const auto& e : exports) {
        const void* slot = slotJumpedThrough(e.entry);
        if (slot == nullptr) GTEST_SKIP() << "this build's exports are forwarders";
        EXPECT_EQ(slot, static_cast<const void*>(&ozmEntryTable[slotOf(e.name)])) << e.name;
    }
}

// Calls through the exports reach the implementation of their slot.
TEST(EntryTable, CallsReachTheirImplementation) {
    EXPECT_EQ(ozmbqGetLibVersion(), ownImpl_ozmbqGetLibVersion());
    const uint8_t text[] = "abcabc";
    int32_t index = -2;
    EXPECT_EQ(ozmsFindRevC_8u(text, 6, 'b', &index), ozmOk);
    EXPECT_EQ(index, 4);
}

// Every family is built: no slot of the entry table is left on the placeholder.
TEST(EntryTable, PlaceholderSlots) {
    std::string pending;
    for (int i = 0; i < ozmEntryCount; ++i)
        if (ozmEntryIsPlaceholder[i]) pending += std::string(" ") + ozmEntryNames[i];
    EXPECT_EQ(pending, "") << "slots on the placeholder";
}

// The public records keep the 32-bit layouts byte for byte on 32-bit targets and the documented
// 64-bit layouts elsewhere.
TEST(PublicRecords, Layouts) {
    const bool wide = sizeof(void*) == 8;
    EXPECT_EQ(offsetof(ozmLibraryVersion, revision), 12u);
    EXPECT_EQ(offsetof(ozmLibraryVersion, cpuVariant), 16u);
    EXPECT_EQ(offsetof(ozmLibraryVersion, libraryName), wide ? 24u : 20u);
    EXPECT_EQ(sizeof(ozmLibraryVersion), wide ? 48u : 32u);

    EXPECT_EQ(offsetof(ozmRegExpFind, matchLen), wide ? 8u : 4u);
    EXPECT_EQ(sizeof(ozmRegExpFind), wide ? 16u : 8u);

    EXPECT_EQ(offsetof(ozmRegExpMultiFind, patternId), 4u);
    EXPECT_EQ(offsetof(ozmRegExpMultiFind, numFind), 8u);
    EXPECT_EQ(offsetof(ozmRegExpMultiFind, status), 12u);
    EXPECT_EQ(offsetof(ozmRegExpMultiFind, pFind), 16u);
    EXPECT_EQ(sizeof(ozmRegExpMultiFind), wide ? 24u : 20u);

    EXPECT_EQ(sizeof(ozmStatus), 4u);
    EXPECT_EQ(sizeof(ozmRegExpFormat), 4u);
}
