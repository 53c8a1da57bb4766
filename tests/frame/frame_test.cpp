// The export frame: version record, entry table order and shared slot, placeholders.
#include <gtest/gtest.h>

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

#if defined(__x86_64__) && !defined(OZM_PORTABLE_STUBS)
// Each x86-64 export is `jmp *disp32(%rip)` through its own slot, in table order.
TEST(EntryTable, ExportsJumpThroughTheirSlot) {
    const void* exports[] = {
        reinterpret_cast<const void*>(&ozmbqGetLibVersion),
        reinterpret_cast<const void*>(&ozmsFindC_8u),
        reinterpret_cast<const void*>(&ozmsUppercase_16u_I),
    };
    const char* names[] = {"ozmbqGetLibVersion", "ozmsFindC_8u", "ozmsUppercase_16u_I"};
    for (int k = 0; k < 3; ++k) {
        const uint8_t* code = static_cast<const uint8_t*>(exports[k]);
        if (!(code[0] == 0xFF && code[1] == 0x25)) GTEST_SKIP() << "forwarder entries in this build";
        int32_t disp;
        memcpy(&disp, code + 2, 4);
        const void* slotAddr = code + 6 + disp;
        int slot = -1;
        for (int i = 0; i < ozmEntryCount; ++i)
            if (strcmp(ozmEntryNames[i], names[k]) == 0) slot = i;
        EXPECT_EQ(slotAddr, static_cast<const void*>(&ozmEntryTable[slot])) << names[k];
    }
}
#endif

// The slots whose family is not built yet; the list shrinks as families land.
TEST(EntryTable, PlaceholderSlots) {
    std::string pending;
    int count = 0;
    for (int i = 0; i < ozmEntryCount; ++i)
        if (ozmEntryIsPlaceholder[i]) {
            pending += std::string(" ") + ozmEntryNames[i];
            ++count;
        }
    RecordProperty("placeholders", pending);
    printf("slots on the placeholder (%d):%s\n", count, pending.c_str());
}
