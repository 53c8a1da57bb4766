/* A C99 program that uses the library the way an application does: one call of every exported
 * family, through the installed package on Linux and through the import library (the decorated
 * __stdcall names) on 32-bit Windows. A wrong calling convention, record layout or argument
 * width shows up here as a wrong result or a crash. Exports whose family is not built yet answer
 * ozmErrBadArg, which no valid call returns; they are reported as not built and skipped. */
#include <ozmbq.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The public records as a C caller lays them out: the sizes of the 32-bit platform, or of the
 * 64-bit layouts (a pointer and a padded length). */
#define OZM_WIDE (sizeof(void*) == 8)
/* Calls the library from plain C and compares each result with a value worked out by hand. The
   size checks act at compile time. At run time main calls one function per family, and each passes
   its conditions to check, which prints a failure and counts it in the shared counter that decides
   the exit code. Many lengths are both input and output, capacity or size going in and the used
   amount coming out, so they are set again before the next call that reads them. The
   regular-expression part builds one state and uses it for searching, replacing and the
   multi-pattern table, and frees it last. */
typedef char checkFindSize[sizeof(ozmRegExpFind) == (OZM_WIDE ? 16 : 8) ? 1 : -1];
/* C99 has no static assertion, so a wrong size selects an array length of -1, which the compiler
   must reject. The typedef creates no object. */
typedef char checkMultiFindSize[sizeof(ozmRegExpMultiFind) == (OZM_WIDE ? 24 : 20) ? 1 : -1];
typedef char checkVersionSize[sizeof(ozmLibraryVersion) == (OZM_WIDE ? 48 : 32) ? 1 : -1];

/* Shared by check, which adds to it, and main, which turns it into the exit code. */
static int failures = 0;

/* Reports and carries on, so one run lists every failed check instead of stopping at the first. */
static void check(int ok, const char* what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

/* String literals are arrays of char, while the 8-bit functions take uint8_t pointers. The cast
   adds no length, so callers pass it separately and leave out the terminator. */
#define U8(s) ((const uint8_t*)(s))

static void searches(void) {
    const char* text = "find the needle in the haystack";
    const int32_t len = (int32_t)strlen(text);
    const uint16_t wide[] = {'a', 'b', 'c', 'b', 0};
    const uint16_t wideNeedle[] = {'c', 'b', 0};
    /* No check expects -2, and neighbouring checks expect different positions (5, 3, 9, 2, 25,
       17), so an output left unwritten by a call shows up as a failure. */
    int32_t index = -2;
    check(ozmsFindC_8u(U8(text), len, 't', &index) == ozmOk && index == 5, "ozmsFindC_8u");
    check(ozmsFindRevC_16u(wide, 4, 'b', &index) == ozmOk && index == 3, "ozmsFindRevC_16u");
    check(ozmsFind_8u(U8(text), len, U8("needle"), 6, &index) == ozmOk && index == 9, "ozmsFind_8u");
    /* The _Z form takes no lengths, so both arrays need their terminating 0. The search above
       passes 4 and thereby leaves it out. */
    check(ozmsFind_Z_16u(wide, wideNeedle, &index) == ozmOk && index == 2, "ozmsFind_Z_16u");
    /* The result is the lowest position of either character: 'y' is at 25 and 'k' at 30. In the
       reverse search below, 'd' is last at 12 and 'n' at 17, so 17 wins. */
    check(ozmsFindCAny_8u(U8(text), len, U8("yk"), 2, &index) == ozmOk && index == 25, "ozmsFindCAny_8u");
    check(ozmsFindRevCAny_8u(U8(text), len, U8("dn"), 2, &index) == ozmOk && index == 17, "ozmsFindRevCAny_8u");
}

static void editing(void) {
    uint8_t out[16];
    const uint8_t* parts[] = {U8("ab"), U8("c")};
    const int32_t partLens[] = {2, 1};
    uint8_t seg0[4], seg1[4];
    uint8_t* segs[] = {seg0, seg1};
    /* Capacities on entry, segment lengths on return. The same goes for numSegs, which offers two
       slots and comes back as the number of segments found. */
    int32_t segLens[] = {4, 4};
    int32_t numSegs = 2;
    int32_t len = 0;
    memset(out, 0, sizeof out);
    check(ozmsConcat_8u(U8("ab"), 2, U8("cd"), 2, out) == ozmOk && memcmp(out, "abcd", 4) == 0, "ozmsConcat_8u");
    check(ozmsConcatC_8u_D2L(parts, partLens, 2, ',', out) == ozmOk && memcmp(out, "ab,c", 4) == 0,
          "ozmsConcatC_8u_D2L");
    check(ozmsInsert_8u(U8("ad"), 2, U8("bc"), 2, out, 1) == ozmOk && memcmp(out, "abcd", 4) == 0, "ozmsInsert_8u");
    memcpy(out, "abcd", 4);
    len = 4;
    /* Removes two units from position 1, so "abcd" becomes "ad" and len drops from 4 to 2. The
       bytes behind the new length are not compared. */
    check(ozmsRemove_8u_I(out, &len, 1, 2) == ozmOk && len == 2 && memcmp(out, "ad", 2) == 0, "ozmsRemove_8u_I");
    check(ozmsReplaceC_8u(U8("a.b.c"), out, 5, '.', '/') == ozmOk && memcmp(out, "a/b/c", 5) == 0, "ozmsReplaceC_8u");
    check(ozmsSplitC_8u_D2L(U8("ab,c"), 4, ',', segs, segLens, &numSegs) == ozmOk && numSegs == 2 &&
              segLens[0] == 2 && segLens[1] == 1 && memcmp(seg0, "ab", 2) == 0 && seg1[0] == 'c',
          "ozmsSplitC_8u_D2L");
}

static void comparisonAndCase(void) {
    const uint16_t alpha[] = {0x03B1, 'a'};
    uint16_t upper[2] = {0, 0};
    uint8_t bytes[5];
    /* 99 is not a result that any check below expects, so a call that leaves it alone fails its
       check. */
    int32_t result = 99;
    check(ozmsCompare_8u(U8("abc"), U8("abd"), 3, &result) == ozmOk && result == -1, "ozmsCompare_8u");
    /* Equality answers 1 for a match, whereas the compare functions answer 0 for one. */
    check(ozmsEqual_16u(alpha, alpha, 2, &result) == ozmOk && result == 1, "ozmsEqual_16u");
    check(ozmsUppercaseLatin_8u(U8("Hello"), bytes, 5) == ozmOk && memcmp(bytes, "HELLO", 5) == 0,
          "ozmsUppercaseLatin_8u");
    check(ozmsUppercase_16u(alpha, upper, 2) == ozmOk && upper[0] == 0x0391 && upper[1] == 'A', "ozmsUppercase_16u");
    check(ozmsCompareIgnoreCaseLatin_8u(U8("Hello"), U8("hELLO"), 5, &result) == ozmOk && result == 0,
          "ozmsCompareIgnoreCaseLatin_8u");
}

static void trimming(void) {
    uint8_t out[8];
    uint16_t wide[] = {' ', 'x', ' ', ' '};
    int32_t len = 0;
    check(ozmsTrimC_8u(U8("  x  "), 5, ' ', out, &len) == ozmOk && len == 1 && out[0] == 'x', "ozmsTrimC_8u");
    check(ozmsTrimCAny_8u(U8("-+x+"), 4, U8("+-"), 2, out, &len) == ozmOk && len == 1 && out[0] == 'x',
          "ozmsTrimCAny_8u");
    /* The in-place form reads the length from len, which still holds the previous call's result,
       so it is set to the four units of wide first. */
    len = 4;
    check(ozmsTrimC_16u_I(wide, &len, ' ') == ozmOk && len == 1 && wide[0] == 'x', "ozmsTrimC_16u_I");
}

static void transcodingAndHashes(void) {
    /* One, two and four byte sequences: 'a', U+00E9 and U+1F600. The last needs a surrogate pair:
       0x1F600 - 0x10000 is 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00. Seven
       bytes thus become four units. */
    const uint8_t utf8[] = {'a', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80};
    uint16_t utf16[8];
    uint8_t back[8];
    uint32_t srcLen = sizeof utf8, dstLen = 8, hash = 0;
    check(ozmsConvertUTF_8u16u(utf8, &srcLen, utf16, &dstLen, 0) == ozmOk && srcLen == 7 && dstLen == 4 &&
              utf16[1] == 0x00E9 && utf16[2] == 0xD83D && utf16[3] == 0xDE00,
          "ozmsConvertUTF_8u16u");
    /* Both lengths were overwritten with the amounts used, so the way back sets them again: 4
       units in, room for 8 bytes. */
    srcLen = 4;
    dstLen = 8;
    check(ozmsConvertUTF_16u8u(utf16, &srcLen, back, &dstLen, 0) == ozmOk && dstLen == 7 &&
              memcmp(back, utf8, 7) == 0,
          "ozmsConvertUTF_16u8u");
    check(ozmsHash_8u32u(U8("abc"), 3, &hash) == ozmOk && hash == 291, "ozmsHash_8u32u");
    /* Each step multiplies by 31 and adds the next byte: 97 * 961 + 98 * 31 + 99 = 96354. */
    check(ozmsHashSJ2_8u32u(U8("abc"), 3, &hash) == ozmOk && hash == 96354, "ozmsHashSJ2_8u32u");
    check(ozmsHashMSCS_8u32u(U8(""), 0, &hash) == ozmOk && hash == 5381, "ozmsHashMSCS_8u32u");
}

/* colou?r with find-all over "color colour colr": the matches at 0 (5 bytes) and 6 (6 bytes). */
static void regularExpressions(void) {
    const char* text = "color colour colr";
    const int32_t len = (int32_t)strlen(text);
    ozmRegExpFind found[8];
    ozmRegExpFind multiFound[8];
    ozmRegExpMultiFind multi[2];
    ozmRegExpState* state;
    ozmRegExpState* allocated = NULL;
    ozmRegExpReplaceState* replace;
    ozmRegExpMultiState* table;
    uint8_t out[64];
    int32_t size = 0, errOffset = -1, numFind = 8, srcLen = len, dstLen = (int32_t)sizeof out;
    ozmStatus status;

    /* The 7 is the number of characters in the pattern, so another pattern needs another expected
       size. */
    check(ozmsRegExpGetSize("colou?r", &size) == ozmOk && size == 20 * 7 + 40052, "ozmsRegExpGetSize");
    state = (ozmRegExpState*)malloc((size_t)size);
    if (state == NULL) return;
    check(ozmsRegExpInit("colou?r", "g", state, &errOffset) == ozmOk, "ozmsRegExpInit");
    check(ozmsRegExpSetMatchLimit(5000, state) == ozmOk, "ozmsRegExpSetMatchLimit");
    check(ozmsRegExpSetFormat(ozmRegExpFormatBytes, state) == ozmOk, "ozmsRegExpSetFormat");
    /* A failed call must leave the pointer null, so nothing has to be freed before the next call
       reuses the variable. */
    check(ozmsRegExpInitAlloc("(a", "", &allocated, &errOffset) == ozmErrRegExpGroup && allocated == NULL,
          "ozmsRegExpInitAlloc (error)");
    check(ozmsRegExpInitAlloc("a+", "", &allocated, &errOffset) == ozmOk && allocated != NULL, "ozmsRegExpInitAlloc");
    /* Memory obtained by the library goes back through the library's own function, while state
       came from malloc and is released with free. */
    if (allocated != NULL) ozmsRegExpFree(allocated);

    /* numFind offers the 8 slots of found and returns with the 2 matches. */
    status = ozmsRegExpFind_8u(U8(text), len, state, found, &numFind);
    if (status == ozmErrBadArg) {
        printf("regular-expression search not built yet\n");
        free(state);
        return;
    }
    check(status == ozmOk && numFind == 2 && found[0].pMatch == U8(text) && found[0].matchLen == 5 &&
              found[1].pMatch == U8(text) + 6 && found[1].matchLen == 6,
          "ozmsRegExpFind_8u");
    /* A match points into the searched text and has no terminator, so the precision limits what is
       printed. */
    printf("colou?r: %d matches, the second \"%.*s\" at %d\n", (int)numFind, (int)found[1].matchLen,
           (const char*)found[1].pMatch, (int)(found[1].pMatch - U8(text)));

    status = ozmsRegExpReplaceGetSize("[$&]", &size);
    if (status == ozmErrBadArg) {
        printf("regular-expression replacement not built yet\n");
    } else {
        /* The 4 is the length of the "[$&]" template, giving 80 bytes on 64-bit platforms and 60
           on 32-bit ones. */
        check(status == ozmOk && size == (OZM_WIDE ? 16 + 16 * 4 : 12 + 12 * 4), "ozmsRegExpReplaceGetSize");
        replace = (ozmRegExpReplaceState*)malloc((size_t)size);
        if (replace != NULL) {
            check(ozmsRegExpReplaceInit("[$&]", replace) == ozmOk, "ozmsRegExpReplaceInit");
            /* The search left 2 here, so the full capacity is restored before the array is offered
               again. */
            numFind = 8;
            /* $& stands for the whole match, so each of the two matches gains a pair of brackets:
               17 bytes in, 17 + 2 * 2 = 21 out. */
            check(ozmsRegExpReplace_8u(U8(text), &srcLen, out, &dstLen, found, &numFind, state, replace) == ozmOk &&
                      srcLen == len && dstLen == 21 && memcmp(out, "[color] [colour] colr", 21) == 0,
                  "ozmsRegExpReplace_8u");
            free(replace);
        }
    }

    status = ozmsRegExpMultiGetSize(2, &size);
    if (status == ozmErrBadArg) {
        printf("multi-pattern table not built yet\n");
    } else {
        check(status == ozmOk && size == (OZM_WIDE ? 24 + 12 * 2 : 12 + 8 * 2), "ozmsRegExpMultiGetSize");
        table = (ozmRegExpMultiState*)malloc((size_t)size);
        if (table != NULL) {
            /* Only one pattern is added to the table of two, so the second record has to come back
               with used equal to 0. The first record needs its own match array and capacity, set
               just below. */
            memset(multi, 0, sizeof multi);
            multi[0].numFind = 8;
            multi[0].pFind = multiFound;
            check(ozmsRegExpMultiInit(table, 2) == ozmOk && ozmsRegExpMultiAdd(state, 7, table) == ozmOk,
                  "ozmsRegExpMultiInit, ozmsRegExpMultiAdd");
            check(ozmsRegExpMultiFind_8u(U8(text), len, multi, table) == ozmOk && multi[0].used == 1 &&
                      multi[0].patternId == 7 && multi[0].status == ozmOk && multi[0].numFind == 2 &&
                      multiFound[1].matchLen == 6 && multi[1].used == 0,
                  "ozmsRegExpMultiFind_8u");
            free(table);
        }
        /* The pointer still holds the freed block's address. Clearing it lets the null tests below
           show whether the library supplied a new table. */
        table = NULL;
        check(ozmsRegExpMultiInitAlloc(&table, 4) == ozmOk && table != NULL, "ozmsRegExpMultiInitAlloc");
        if (table != NULL) ozmsRegExpMultiFree(table);
    }
    free(state);
}

int main(void) {
    const ozmLibraryVersion* v = ozmbqGetLibVersion();
    check(v != NULL && v->versionMajor == 8 && v->revision == 44077 && strcmp(v->versionText, "8.2.1 (r44077)") == 0,
          "ozmbqGetLibVersion");
    printf("%s %s\n", v->libraryName, v->versionText);
    searches();
    editing();
    comparisonAndCase();
    trimming();
    transcodingAndHashes();
    regularExpressions();
    if (failures != 0) printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
