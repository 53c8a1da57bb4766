/*
 * ozmbq.h - the public interface of the ozmbq string library.
 *
 * ozmbq works on strings in caller-owned buffers: a pointer to the first code unit and a signed
 * 32-bit count of units. 8u strings are bytes (ASCII, Latin-1 or UTF-8), 16u strings are 16-bit
 * units (UTF-16). Every function but three returns an ozmStatus: 0 is success, positive values
 * are warnings whose outputs are valid, negative values are errors after which nothing was
 * written unless the function's notes say otherwise.
 *
 * Arguments are checked in one order everywhere: null pointers (in argument order), then
 * negative lengths, then counts and ranges, then values. The first failing check decides.
 *
 * The library allocates only in ozmsRegExpInitAlloc and ozmsRegExpMultiInitAlloc, keeps no
 * mutable global state, and every function may run on any number of threads on distinct
 * buffers.
 *
 * This header is valid C99 and C++.
 */
#ifndef OZMBQ_H
#define OZMBQ_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define OZM_STDCALL __stdcall
#else
#define OZM_STDCALL
#endif

#if defined(_WIN32)
#if defined(OZM_BUILDING_LIBRARY) || defined(OZM_STATIC)
#define OZM_API
#else
#define OZM_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define OZM_API __attribute__((visibility("default")))
#else
#define OZM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * Status codes
 * ------------------------------------------------------------------------------------------- */

typedef int32_t ozmStatus;

enum {
    ozmOk = 0,                      /* success; also "nothing found" for the searches          */
    ozmWrnFindTruncated = 12,       /* match records written, fewer than a match provides       */
    ozmWrnSplitIncomplete = 26,     /* every split slot used while source units remained        */
    ozmWrnSegmentTruncated = 27,    /* a split segment was cut to its destination's capacity    */
    ozmErrNotFound = -2,            /* multi-pattern table: no slot holds the id                */
    ozmErrBadId = -5,               /* multi-pattern table: the id is 0                         */
    ozmErrSize = -6,                /* a count that must be at least 1 is below 1               */
    ozmErrBadArg = -7,              /* an argument outside its set of allowed values            */
    ozmErrNullPtr = -8,             /* a required pointer is null; a failed allocation          */
    ozmErrNoMemory = -9,            /* the multi-pattern table is full                          */
    ozmErrLength = -119,            /* a negative length, or a position outside the string      */
    ozmErrRegExpEscape = -183,      /* pattern: bad escape sequence                             */
    ozmErrRegExpClass = -184,       /* pattern: malformed character class                       */
    ozmErrRegExpBackref = -185,     /* pattern: bad back-reference; format: bad '$'             */
    ozmErrRegExpGroup = -186,       /* pattern: malformed, unbalanced or too deep group         */
    ozmErrRegExpQuantifier = -187,  /* pattern: bad quantifier                                  */
    ozmErrMatchLimit = -188,        /* a search reached its match limit or its step bound       */
    ozmErrBadState = -189,          /* not a compiled pattern (no magic word)                   */
    ozmErrRegExpOption = -190       /* a letter in the options string that is not an option     */
};

/* ---------------------------------------------------------------------------------------------
 * Public records
 * ------------------------------------------------------------------------------------------- */

/* The version record: one constant instance, see ozmbqGetLibVersion. */
typedef struct ozmLibraryVersion {
    int32_t versionMajor;    /* 8 */
    int32_t versionMinor;    /* 2 */
    int32_t versionUpdate;   /* 1 */
    int32_t revision;        /* 44077 */
    char cpuVariant[4];      /* "zd" and two zero bytes */
    const char* libraryName; /* "ozmBQ AVX (zd)" */
    const char* versionText; /* "8.2.1 (r44077)" */
    const char* buildDate;   /* "Oct  9 2014" */
} ozmLibraryVersion;

/* One match record: the matched text inside the caller's subject; (null, -1) for a group that
   took no part in the match. */
typedef struct ozmRegExpFind {
    const uint8_t* pMatch;
    int32_t matchLen;
} ozmRegExpFind;

/* One result record of the multi-pattern search, one per table slot. */
typedef struct ozmRegExpMultiFind {
    int32_t used;          /* out: 1 when the slot held a pattern and was searched */
    uint32_t patternId;    /* out: the slot's id */
    int32_t numFind;       /* in: capacity of pFind; out: records written */
    ozmStatus status;      /* out: status of that pattern's search */
    ozmRegExpFind* pFind;  /* in: where that pattern's records go */
} ozmRegExpMultiFind;

/* Caller-provided blocks, sized by their get-size functions; callers only size and pass them. */
typedef struct ozmRegExpState ozmRegExpState;
typedef struct ozmRegExpReplaceState ozmRegExpReplaceState;
typedef struct ozmRegExpMultiState ozmRegExpMultiState;

/* Subject format of a compiled pattern. */
typedef int32_t ozmRegExpFormat;
enum { ozmRegExpFormatBytes = 0, ozmRegExpFormatUTF8 = 1 };

/* ---------------------------------------------------------------------------------------------
 * Version
 * ------------------------------------------------------------------------------------------- */

/* Returns the one constant version record; never null, the same pointer on every call. */
OZM_API const ozmLibraryVersion* OZM_STDCALL ozmbqGetLibVersion(void);

/* ---------------------------------------------------------------------------------------------
 * Single-unit search
 *
 * Units are compared as unsigned integers of their width, for exact equality (no case folding;
 * a surrogate pair is two units). Results are indexes in units from 0.
 *
 * ozmsFindC_8u, ozmsFindC_16u (pSrc, len, ch, pIndex): stores in *pIndex the lowest i with
 *   pSrc[i] == ch, or -1 when there is none (always for len 0).
 * ozmsFindRevC_8u, ozmsFindRevC_16u (pSrc, len, ch, pIndex): the highest such i, or -1.
 *   Checks, in order: pSrc null, then pIndex null: ozmErrNullPtr; len < 0: ozmErrLength.
 *   Otherwise ozmOk, found or not. Nothing is stored on a failed check.
 * ozmsFindC_Z_8u, ozmsFindC_Z_16u (pSrc, ch, pIndex): pSrc is zero-terminated (the zero is not
 *   part of the string). pSrc null: ozmErrNullPtr; then the length is counted to the first zero
 *   unit; then pIndex null: ozmErrNullPtr. A nonzero ch gives the result of ozmsFindC_* on that
 *   length; a zero ch gives the length itself (the terminator's position), never -1.
 *
 * Nothing outside pSrc[0 .. len-1] is read. 16-bit strings may start at any address; at odd
 * addresses they are scanned unit by unit.
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsFindC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRevC_8u(const uint8_t* pSrc, int32_t len, uint8_t ch, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRevC_16u(const uint16_t* pSrc, int32_t len, uint16_t ch, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindC_Z_8u(const uint8_t* pSrc, uint8_t ch, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindC_Z_16u(const uint16_t* pSrc, uint16_t ch, int32_t* pIndex);

/* ---------------------------------------------------------------------------------------------
 * Substring search
 *
 * An occurrence at i means pSrc[i + k] == pNeedle[k] for k = 0 .. needleLen-1 (exact unit
 * equality); occurrences may overlap.
 *
 * ozmsFind_8u, ozmsFind_16u (pSrc, len, pNeedle, needleLen, pIndex): stores in *pIndex the
 *   lowest start of an occurrence, or -1.
 * ozmsFindRev_8u, ozmsFindRev_16u (same arguments): the highest start of an occurrence, or -1
 *   ("aa" in "aaaa": 0 forwards, 2 backwards).
 *   -1 always when needleLen is 0 (an empty needle is never found, not even in an empty text),
 *   when len is 0, or when needleLen > len.
 *   Checks, in order: pSrc, pNeedle, pIndex null: ozmErrNullPtr; len < 0, then needleLen < 0:
 *   ozmErrLength. Otherwise ozmOk, found or not. Nothing is stored on a failed check.
 * ozmsFind_Z_8u, ozmsFind_Z_16u (pSrc, pNeedle, pIndex): both strings zero-terminated. pSrc
 *   null, then pNeedle null: ozmErrNullPtr; then both lengths are counted to their terminators
 *   and the result is that of ozmsFind_* (so a null pIndex gives ozmErrNullPtr after the scans).
 *
 * Nothing outside pSrc[0 .. len-1] and pNeedle[0 .. needleLen-1] is read; no memory is
 * allocated.
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsFind_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFind_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRev_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRev_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFind_Z_8u(const uint8_t* pSrc, const uint8_t* pNeedle, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFind_Z_16u(const uint16_t* pSrc, const uint16_t* pNeedle, int32_t* pIndex);

/* ---------------------------------------------------------------------------------------------
 * Character-set search
 *
 * ozmsFindCAny_*: lowest index i such that pSrc[i] equals some member of pSet[0 .. setLen-1];
 * ozmsFindRevCAny_*: highest. Units compare as unsigned integers; order and repeats in the set
 * do not matter, and a zero unit is an ordinary member. -1 when none (also for len 0 or setLen 0).
 * Checks: pSrc, pSet, pIndex null (in that order, even when a length is 0): ozmErrNullPtr;
 * len < 0, then setLen < 0: ozmErrLength. Nothing is stored on a failed check; otherwise ozmOk,
 * found or not. Only pSrc[0 .. len-1] and pSet[0 .. setLen-1] are read; nothing is allocated.
 * Sets of up to 80 bytes (40 units) ask the core library once per call whether SSE4.2 may be used.
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsFindCAny_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindCAny_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRevCAny_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRevCAny_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, int32_t* pIndex);

/* ---------------------------------------------------------------------------------------------
 * Editing
 *
 * Every function exists for bytes (_8u) and 16-bit units (_16u) with the same rules; lengths and
 * positions are in units. None allocates or writes a terminator; the caller sizes destinations.
 * Checks run in the order given; the first failure returns and, except where a list is said to
 * be processed element by element, nothing is written.
 *
 * ozmsConcat_*: pDst = pSrc1 then pSrc2 (len1 + len2 units). pSrc1, pSrc2, pDst null:
 *   ozmErrNullPtr; len1, len2 negative: ozmErrLength. pDst may equal pSrc1, no other overlap.
 * ozmsConcat_*_D2L, ozmsConcatC_*_D2L: the numSrc strings pSrc[i] of srcLen[i] units one after
 *   another; the C form writes delim between them (numSrc - 1 delimiters, empty elements
 *   included). pSrc, srcLen, pDst null: ozmErrNullPtr; numSrc < 1: ozmErrSize; then element by
 *   element: pSrc[i] null: ozmErrNullPtr; srcLen[i] negative: ozmErrLength. On an element's error
 *   the elements before it and their delimiters are already written. pDst may equal pSrc[0].
 * ozmsInsert_*: pDst = pSrc with pInsert at startIndex (srcLen + insertLen units). pSrc, pInsert,
 *   pDst null: ozmErrNullPtr; srcLen, insertLen, startIndex negative or startIndex > srcLen:
 *   ozmErrLength. insertLen 0 writes nothing. pDst may equal pSrc (with room for the result).
 * ozmsInsert_*_I: the same in pSrcDst, whose length *pLen grows by insertLen. pInsert, pSrcDst,
 *   pLen null: ozmErrNullPtr; insertLen negative: ozmErrLength; then *pLen negative, startIndex
 *   negative, startIndex > *pLen, or *pLen + insertLen above INT32_MAX: ozmErrLength.
 * ozmsRemove_*: pDst = pSrc without the removeLen units at startIndex. pSrc, pDst null:
 *   ozmErrNullPtr; removeLen negative, startIndex negative, or startIndex + removeLen (summed
 *   without overflow) > srcLen: ozmErrLength. Source and destination must not overlap.
 * ozmsRemove_*_I: the same in pSrcDst; *pLen shrinks by removeLen. pSrcDst, pLen null:
 *   ozmErrNullPtr; removeLen negative: ozmErrLength; then *pLen negative, startIndex negative,
 *   or startIndex + removeLen > *pLen: ozmErrLength.
 * ozmsReplaceC_*: pDst[i] = newVal where pSrc[i] == oldVal, else pSrc[i]. pSrc, pDst null:
 *   ozmErrNullPtr; len negative: ozmErrLength. pDst may equal pSrc, no partial overlap.
 * ozmsSplitC_*_D2L: the segments of pSrc between delim units into the slots pDst[i] of
 *   capacities pDstLen[i] (in); pDstLen[i] receives each segment's length and *pNumDst (in: the
 *   slot count) the number of segments. An empty source gives none; a final delimiter starts no
 *   segment. pSrc, pDst, pDstLen, pNumDst null: ozmErrNullPtr; srcLen negative: ozmErrLength;
 *   *pNumDst < 1: ozmErrSize; then slot by slot when reached: pDst[i] null: ozmErrNullPtr;
 *   pDstLen[i] negative: ozmErrLength (earlier slots written, *pNumDst unchanged).
 *   ozmWrnSegmentTruncated: a segment was cut to its capacity (pDstLen[i] stays the capacity);
 *   ozmWrnSplitIncomplete: all slots used while units remain (takes precedence over +27).
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsConcat_8u(const uint8_t* pSrc1, int32_t len1, const uint8_t* pSrc2, int32_t len2, uint8_t* pDst);
OZM_API ozmStatus OZM_STDCALL ozmsConcat_16u(const uint16_t* pSrc1, int32_t len1, const uint16_t* pSrc2, int32_t len2, uint16_t* pDst);
OZM_API ozmStatus OZM_STDCALL ozmsConcat_8u_D2L(const uint8_t* const* pSrc, const int32_t* srcLen, int32_t numSrc, uint8_t* pDst);
OZM_API ozmStatus OZM_STDCALL ozmsConcat_16u_D2L(const uint16_t* const* pSrc, const int32_t* srcLen, int32_t numSrc, uint16_t* pDst);
OZM_API ozmStatus OZM_STDCALL ozmsConcatC_8u_D2L(const uint8_t* const* pSrc, const int32_t* srcLen, int32_t numSrc, uint8_t delim, uint8_t* pDst);
OZM_API ozmStatus OZM_STDCALL ozmsConcatC_16u_D2L(const uint16_t* const* pSrc, const int32_t* srcLen, int32_t numSrc, uint16_t delim, uint16_t* pDst);
OZM_API ozmStatus OZM_STDCALL ozmsInsert_8u(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pInsert, int32_t insertLen, uint8_t* pDst, int32_t startIndex);
OZM_API ozmStatus OZM_STDCALL ozmsInsert_16u(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pInsert, int32_t insertLen, uint16_t* pDst, int32_t startIndex);
OZM_API ozmStatus OZM_STDCALL ozmsInsert_8u_I(const uint8_t* pInsert, int32_t insertLen, uint8_t* pSrcDst, int32_t* pLen, int32_t startIndex);
OZM_API ozmStatus OZM_STDCALL ozmsInsert_16u_I(const uint16_t* pInsert, int32_t insertLen, uint16_t* pSrcDst, int32_t* pLen, int32_t startIndex);
OZM_API ozmStatus OZM_STDCALL ozmsRemove_8u(const uint8_t* pSrc, int32_t srcLen, uint8_t* pDst, int32_t startIndex, int32_t removeLen);
OZM_API ozmStatus OZM_STDCALL ozmsRemove_16u(const uint16_t* pSrc, int32_t srcLen, uint16_t* pDst, int32_t startIndex, int32_t removeLen);
OZM_API ozmStatus OZM_STDCALL ozmsRemove_8u_I(uint8_t* pSrcDst, int32_t* pLen, int32_t startIndex, int32_t removeLen);
OZM_API ozmStatus OZM_STDCALL ozmsRemove_16u_I(uint16_t* pSrcDst, int32_t* pLen, int32_t startIndex, int32_t removeLen);
OZM_API ozmStatus OZM_STDCALL ozmsReplaceC_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len, uint8_t oldVal, uint8_t newVal);
OZM_API ozmStatus OZM_STDCALL ozmsReplaceC_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len, uint16_t oldVal, uint16_t newVal);
OZM_API ozmStatus OZM_STDCALL ozmsSplitC_8u_D2L(const uint8_t* pSrc, int32_t srcLen, uint8_t delim, uint8_t** pDst, int32_t* pDstLen, int32_t* pNumDst);
OZM_API ozmStatus OZM_STDCALL ozmsSplitC_16u_D2L(const uint16_t* pSrc, int32_t srcLen, uint16_t delim, uint16_t** pDst, int32_t* pDstLen, int32_t* pNumDst);

/* ---------------------------------------------------------------------------------------------
 * Compare and equality
 * ------------------------------------------------------------------------------------------- */

/* Compare two strings of the same length `len` unit by unit, as unsigned values of their width.
 * ozmsCompare_*: *pResult = unit of pSrc1 minus unit of pSrc2 at the lowest differing position
 * (-255..255 for 8u, -65535..65535 for 16u; only the sign orders), 0 when all units are equal.
 * ozmsEqual_*: *pResult = 1 when all `len` units are equal (also for len 0), else 0.
 * Statuses, in check order: ozmErrNullPtr (pSrc1, pSrc2, pResult null), ozmErrLength (len < 0),
 * else ozmOk. On an error *pResult is not written. No unit past `len` is read; 16-bit strings may
 * be at any address. */

OZM_API ozmStatus OZM_STDCALL ozmsCompare_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsCompare_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsEqual_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsEqual_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);

/* ---------------------------------------------------------------------------------------------
 * Latin case conversion
 * ------------------------------------------------------------------------------------------- */

/* Change the case of the basic Latin letters only: lowercase maps 0x41-0x5A ('A'-'Z') to +0x20,
 * uppercase maps 0x61-0x7A to -0x20; every other unit (Latin-1 letters, UTF-8 lead and trail
 * bytes, 16-bit units such as 0x0141 or 0xFF21) is copied unchanged. pDst receives exactly `len`
 * units; pSrc == pDst is allowed (and the _I forms do just that), other overlaps are not.
 * Statuses, in check order: ozmErrNullPtr (pSrc, then pDst, or pSrcDst null), ozmErrLength
 * (len < 0), else ozmOk. On an error nothing is written; len 0 writes nothing. */

OZM_API ozmStatus OZM_STDCALL ozmsLowercaseLatin_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsLowercaseLatin_8u_I(uint8_t* pSrcDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsLowercaseLatin_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsLowercaseLatin_16u_I(uint16_t* pSrcDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercaseLatin_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercaseLatin_8u_I(uint8_t* pSrcDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercaseLatin_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercaseLatin_16u_I(uint16_t* pSrcDst, int32_t len);

/* ---------------------------------------------------------------------------------------------
 * Unicode case conversion
 * ------------------------------------------------------------------------------------------- */

/* Map UTF-16 text to lowercase or uppercase unit by unit with the library's one-to-one case
 * table (Unicode 2.0 pairs of the BMP): the output has exactly `len` units; no context (final
 * sigma), no expansion (U+00DF stays), no locale, surrogates unchanged. Uppercase of a letter
 * with several originals is the lowest (U+0069 -> U+0049); U+10D0-U+10F5 have no uppercase.
 * pSrc == pDst is allowed (the _I forms), other overlaps are not.
 * Statuses, in check order: ozmErrNullPtr (pSrc, then pDst, or pSrcDst null), ozmErrLength
 * (len < 0), else ozmOk. On an error nothing is written; len 0 reads and writes nothing. */

OZM_API ozmStatus OZM_STDCALL ozmsLowercase_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsLowercase_16u_I(uint16_t* pSrcDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercase_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercase_16u_I(uint16_t* pSrcDst, int32_t len);

/* ---------------------------------------------------------------------------------------------
 * Case-insensitive comparison
 * ------------------------------------------------------------------------------------------- */

/* Compare two strings of length `len` ignoring case: *pResult = fold(unit of pSrc1) -
 * fold(unit of pSrc2) at the first position where the folded units differ, 0 when none does.
 * The Latin forms fold only 'A'-'Z' to 'a'-'z' (so 'A' orders above '[' .. '`');
 * ozmsCompareIgnoreCase_16u folds every unit to its lowercase from the Unicode case table
 * (U+0130 and U+0069 compare equal; U+0131 does not fold).
 * Statuses, in check order: ozmErrNullPtr (pSrc1, pSrc2, pResult null), ozmErrLength (len < 0),
 * else ozmOk. On an error *pResult is not written. */

OZM_API ozmStatus OZM_STDCALL ozmsCompareIgnoreCaseLatin_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsCompareIgnoreCaseLatin_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsCompareIgnoreCase_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);

/* ---------------------------------------------------------------------------------------------
 * Trimming
 *
 * Remove units from the ends of pSrc[0 .. srcLen-1] and deliver the kept run: it is written to
 * the start of pDst (or moved to the start of pSrcDst) and its length stored through pDstLen
 * (pLen). Units past the kept run are not written. An empty result is ozmOk, with nothing written
 * but the length. Units compare as unsigned integers (no case folding, no UTF awareness).
 *
 * ozmsTrimC_*: every leading and trailing unit equal to trim. Checks: pSrc, pDst, pDstLen null:
 *   ozmErrNullPtr; srcLen < 0: ozmErrLength. pDst may equal pSrc (then it trims in place, as
 *   ozmsTrimC_*_I); otherwise the buffers must not overlap.
 * ozmsTrimC_*_I: in place. Checks: pSrcDst, pLen null: ozmErrNullPtr; *pLen < 0: ozmErrLength.
 * ozmsTrimCAny_* (both ends), ozmsTrimStartCAny_* (start only), ozmsTrimEndCAny_* (end only):
 *   units that equal a member of pTrim[0 .. trimLen-1]; trimLen 0 removes nothing. Checks:
 *   pSrc, pDst, pTrim, pDstLen null (in that order, even when a length is 0): ozmErrNullPtr;
 *   srcLen < 0, then trimLen < 0: ozmErrLength. The buffers must not overlap. Every call that
 *   passes the checks asks the core library whether SSE4.2 may be used.
 * On a failed check nothing is read or written, the length output included.
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsTrimC_8u(const uint8_t* pSrc, int32_t srcLen, uint8_t trim, uint8_t* pDst, int32_t* pDstLen);
OZM_API ozmStatus OZM_STDCALL ozmsTrimC_8u_I(uint8_t* pSrcDst, int32_t* pLen, uint8_t trim);
OZM_API ozmStatus OZM_STDCALL ozmsTrimC_16u(const uint16_t* pSrc, int32_t srcLen, uint16_t trim, uint16_t* pDst, int32_t* pDstLen);
OZM_API ozmStatus OZM_STDCALL ozmsTrimC_16u_I(uint16_t* pSrcDst, int32_t* pLen, uint16_t trim);
OZM_API ozmStatus OZM_STDCALL ozmsTrimCAny_8u(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pTrim, int32_t trimLen, uint8_t* pDst, int32_t* pDstLen);
OZM_API ozmStatus OZM_STDCALL ozmsTrimCAny_16u(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pTrim, int32_t trimLen, uint16_t* pDst, int32_t* pDstLen);
OZM_API ozmStatus OZM_STDCALL ozmsTrimStartCAny_8u(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pTrim, int32_t trimLen, uint8_t* pDst, int32_t* pDstLen);
OZM_API ozmStatus OZM_STDCALL ozmsTrimStartCAny_16u(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pTrim, int32_t trimLen, uint16_t* pDst, int32_t* pDstLen);
OZM_API ozmStatus OZM_STDCALL ozmsTrimEndCAny_8u(const uint8_t* pSrc, int32_t srcLen, const uint8_t* pTrim, int32_t trimLen, uint8_t* pDst, int32_t* pDstLen);
OZM_API ozmStatus OZM_STDCALL ozmsTrimEndCAny_16u(const uint16_t* pSrc, int32_t srcLen, const uint16_t* pTrim, int32_t trimLen, uint16_t* pDst, int32_t* pDstLen);

/* ---------------------------------------------------------------------------------------------
 * UTF-8 and UTF-16 conversion
 *
 * ozmsConvertUTF_8u16u: UTF-8 bytes to UTF-16 units; ozmsConvertUTF_16u8u: the reverse. The
 * counts are in/out: on entry *pSrcLen is the number of source units and *pDstLen the capacity
 * of pDst in its units; on return they hold the units consumed and written. The conversion goes
 * character by character until the source is used up or the next character does not fit (a
 * character is never split on the output side), so a long text converts in pieces by calling
 * again with pSrc advanced by the returned *pSrcLen. Nothing past the returned *pDstLen changes.
 * bigEndian nonzero: the UTF-16 side is byte-swapped (big-endian); a pair stays high unit first.
 * Checks: pSrc, pSrcLen, pDst, pDstLen null (in that order): ozmErrNullPtr, counts untouched.
 * Everything else returns ozmOk, whatever the input and however little fitted.
 *
 * UTF-8 is read with 1- to 6-byte forms (values up to 0x7FFFFFFF). A sequence that is cut off
 * (also by the end of the source), has a bad continuation byte or is overlong stands for its
 * lead byte's own value (U+0080..U+00FF) and consumes only that byte; 0xFE and 0xFF likewise.
 * Values above U+FFFF become a surrogate pair; those above U+10FFFF are written as the pair of
 * U+10000 + ((value - 0x10000) mod 0x100000). Encoded surrogates (0xED 0xA0..0xBF ..) become
 * single units. UTF-16 is read with high/low pairs joined; any other surrogate, including a
 * high surrogate last in the source, is written as the 3-byte form of its own value. Every
 * UTF-16 text, and every well-formed UTF-8 text, converts to the other form and back unchanged.
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsConvertUTF_8u16u(const uint8_t* pSrc, uint32_t* pSrcLen, uint16_t* pDst, uint32_t* pDstLen, int32_t bigEndian);
OZM_API ozmStatus OZM_STDCALL ozmsConvertUTF_16u8u(const uint16_t* pSrc, uint32_t* pSrcLen, uint8_t* pDst, uint32_t* pDstLen, int32_t bigEndian);

/* ---------------------------------------------------------------------------------------------
 * String hashes
 * ------------------------------------------------------------------------------------------- */

/* Unkeyed 32-bit hashes, bit-exact functions of the unit values (a byte string and the 16-bit
 * string of the same values hash alike); arithmetic modulo 2^32, no final mixing:
 *   ozmsHash_*:     h = 0;    h = (h << 1) ^ u   (only the last 32 units can matter)
 *   ozmsHashSJ2_*:  h = 0;    h = h * 31 + u
 *   ozmsHashMSCS_*: h = 5381; h = (h * 33) ^ u, ending before the first zero unit: `len` is an
 *                   upper bound and nothing after that zero is read.
 * "abc" gives 0x00000123, 0x00017862 and 0x0B873285.
 * Statuses, in check order: ozmErrNullPtr (pSrc, then pResult null), ozmErrLength (len < 0),
 * else ozmOk with the hash in *pResult. On an error *pResult is not written. */

OZM_API ozmStatus OZM_STDCALL ozmsHash_8u32u(const uint8_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHash_16u32u(const uint16_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashSJ2_8u32u(const uint8_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashSJ2_16u32u(const uint16_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashMSCS_8u32u(const uint8_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashMSCS_16u32u(const uint16_t* pSrc, int32_t len, uint32_t* pResult);

/* ---------------------------------------------------------------------------------------------
 * Regular expressions: object, search, replacement, multi-pattern table
 * ------------------------------------------------------------------------------------------- */

/* A compiled pattern is one flat block of 20 x strlen(pPattern) + 40052 bytes, the same bytes on
 * every target. It holds the program and the search's working storage, so one block serves one
 * search at a time. Options (in the options string, and inline as (?imsx-imsx) where marked):
 * g find all matches; i ignore case; m multi-line ^ and $; s dot matches 0x0A; x extended syntax.
 *
 * ozmsRegExpGetSize: *pSize = the block size for the pattern. Statuses: ozmErrNullPtr (pPattern,
 *   pSize), ozmErrLength (a pattern whose block would exceed INT32_MAX bytes), else ozmOk.
 * ozmsRegExpInit: compiles pPattern with the options string pOptions (null = "") into pState,
 *   which must hold the size above. Statuses: ozmErrNullPtr (pPattern, pState, pErrOffset),
 *   ozmErrLength (pattern too long), ozmErrRegExpOption (an unknown option letter; *pErrOffset
 *   0), the compile errors ozmErrRegExpEscape, ozmErrRegExpClass, ozmErrRegExpBackref,
 *   ozmErrRegExpGroup, ozmErrRegExpQuantifier with *pErrOffset = the byte offset in the pattern
 *   of the first error in text order, else ozmOk (*pErrOffset not written). A failed compile may
 *   leave the block partly written: it must not be searched. Success sets the match limit to
 *   10000 and the format to UTF-8.
 * ozmsRegExpInitAlloc: the same into a block from the core library's allocator, stored in
 *   *ppState; ozmErrNullPtr for a null pPattern or ppState (nothing written) or a failed
 *   allocation. On any failure after the null checks the block is released and *ppState is null.
 * ozmsRegExpFree: releases a block from ozmsRegExpInitAlloc (no check).
 * ozmsRegExpSetMatchLimit: ozmErrNullPtr, ozmErrLength (matchLimit < 0), else sets the limit.
 * ozmsRegExpSetFormat: ozmErrNullPtr, ozmErrBadArg (fmt not 0 or 1), else sets the subject
 *   format: ozmRegExpFormatBytes, or ozmRegExpFormatUTF8 (start positions step by characters).
 *   Both setters work on a compiled block and do not test it. */

OZM_API ozmStatus OZM_STDCALL ozmsRegExpGetSize(const char* pPattern, int32_t* pSize);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpInit(const char* pPattern, const char* pOptions, ozmRegExpState* pState, int32_t* pErrOffset);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpInitAlloc(const char* pPattern, const char* pOptions, ozmRegExpState** ppState, int32_t* pErrOffset);
OZM_API void OZM_STDCALL ozmsRegExpFree(ozmRegExpState* pState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpSetMatchLimit(int32_t matchLimit, ozmRegExpState* pState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpSetFormat(ozmRegExpFormat fmt, ozmRegExpState* pState);

/* ozmsRegExpFind_8u (pSrc, srcLen, pState, pFind, pNumFind): searches pSrc[0 .. srcLen-1] with the
 *   compiled pattern; *pNumFind is the capacity of pFind in records on entry and the number of
 *   records written on return. Statuses, in check order: ozmErrNullPtr (pSrc, pState, pFind,
 *   pNumFind), ozmErrLength (srcLen < 0), ozmErrSize (*pNumFind < 1), ozmErrBadState (pState is
 *   not a compiled pattern); nothing is written on these. A record is (pointer into pSrc, length),
 *   or (null, -1) for a group that took no part. Without the g option: the first match, record 0
 *   the whole match and then the groups in number order, as many as fit (ozmWrnFindTruncated
 *   when not all of them fit). With g: every match in turn, each giving its group records only
 *   (or its whole-match record when the pattern has no groups); after an empty match the search
 *   tries once more for a one-character match at the same place, then steps one character on
 *   (one byte in byte format); ozmWrnFindTruncated when fewer records than one match gives fit.
 *   No match: ozmOk with *pNumFind = 0. ozmErrMatchLimit, with *pNumFind = 0, when the search
 *   needed more nesting than the match limit or more than max(10^8, 10^4 x the limit) steps at
 *   one start position (in find-all mode earlier records may have been written); a search within
 *   both bounds is never cut short. */
OZM_API ozmStatus OZM_STDCALL ozmsRegExpFind_8u(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind, int32_t* pNumFind);

/* Replacement. A format is parsed once into an ozmRegExpReplaceState of the size that
 * ozmsRegExpReplaceGetSize gives (16 + 16 x n bytes for a format of n bytes on 64-bit targets,
 * 12 + 12 x n on 32-bit ones) and serves any number of replacements with any pattern. Its text
 * pieces point into the format string, which must stay alive and unchanged as long as the
 * state is used. Format syntax: "$&" the whole match, "$" and decimal digits that group (leading
 * zeros allowed), "\" makes the next byte literal ("\$" is a '$', "\\" one backslash, a final
 * backslash is dropped), every other byte stands for itself. "$0", "$00" and a '$' followed by
 * anything else are errors. A reference to a group that took no part, or whose record the search
 * did not deliver, gives nothing.
 *
 * ozmsRegExpReplaceGetSize: ozmErrNullPtr (pSize null), ozmErrLength (a format whose state size
 *   would not fit a signed 32-bit count), else ozmOk; a null format counts as empty.
 * ozmsRegExpReplaceInit: ozmErrNullPtr (pReplaceState null), ozmErrLength (as above, nothing
 *   written), ozmErrRegExpBackref (a bad '$'; the state is then unusable), else ozmOk. A null
 *   format gives an empty state: every match is deleted.
 * ozmsRegExpReplace_8u copies *pSrcLen subject bytes to pDst (capacity *pDstLen) with the first
 *   match replaced, or every match when the pattern was compiled with "g". The output is built
 *   in pieces (text before, between and after the matches, each replacement whole), and a piece
 *   is written only when a byte of the capacity stays free after it, so a replaced output always
 *   ends at least one byte short of the capacity. When a piece does not fit, the call ends at the
 *   last complete step: *pSrcLen is the number of subject bytes that the output covers and
 *   *pDstLen the number of bytes written (text before the first match not fitting: 0 and 0;
 *   between matches or after the last one: through the previous replacement; a replacement:
 *   through the text before its match). Without a match the subject is copied as far as the
 *   capacity goes, all of it usable, and both counts are that length. pFind (capacity
 *   *pNumFind records) receives the match records, record 0 of each match first, and *pNumFind
 *   their number; matches beyond its room are not replaced.
 *   Statuses, in check order: ozmErrNullPtr (pSrc, pSrcLen, pState, pDst, pReplaceState, pDstLen,
 *   pNumFind, pFind null), ozmErrSize (*pSrcLen, then *pDstLen below 1), nothing written; then
 *   the search's status: ozmOk, ozmWrnFindTruncated (records left out for lack of room),
 *   ozmErrSize (*pNumFind below 1: the subject is copied as without a match), ozmErrBadState
 *   (not a compiled pattern) or ozmErrMatchLimit (the match limit stopped the search); with the
 *   last two nothing is written and both counts are 0, never a partly replaced output. */
OZM_API ozmStatus OZM_STDCALL ozmsRegExpReplaceGetSize(const char* pFormat, int32_t* pSize);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpReplaceInit(const char* pFormat, ozmRegExpReplaceState* pReplaceState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpReplace_8u(const uint8_t* pSrc, int32_t* pSrcLen, uint8_t* pDst, int32_t* pDstLen, ozmRegExpFind* pFind, int32_t* pNumFind, ozmRegExpState* pState, ozmRegExpReplaceState* pReplaceState);

/* The multi-pattern table: up to maxNum compiled patterns, which the caller owns and which
 * must outlive their slots, each under a nonzero id (ids need not be unique). Size: 24 + 12 x
 * maxNum bytes on 64-bit targets, 12 + 8 x maxNum on 32-bit ones.
 * ozmsRegExpMultiGetSize: ozmErrNullPtr (pSize null), ozmErrSize (maxNum 0, or a size that would
 *   not fit a signed 32-bit count), else the size and ozmOk.
 * ozmsRegExpMultiInit: ozmErrNullPtr, ozmErrSize (as GetSize); every slot made free.
 * ozmsRegExpMultiInitAlloc: ozmErrNullPtr (ppMultiState null), ozmErrSize (as GetSize), then
 *   allocates and initialises the table; a failed allocation stores null and returns
 *   ozmErrNullPtr. Release it with ozmsRegExpMultiFree (the patterns are not released).
 * ozmsRegExpMultiAdd: ozmErrNullPtr (pState, pMultiState null), ozmErrBadId (id 0),
 *   ozmErrNoMemory (no free slot; nothing changes); the lowest free slot takes the pattern.
 * ozmsRegExpMultiDelete: ozmErrNullPtr, ozmErrBadId (id 0), ozmErrNotFound (no slot holds the
 *   id; nothing changes); the lowest slot with the id is freed.
 * ozmsRegExpMultiModify: ozmErrNullPtr (pState, pMultiState null), ozmErrBadId, ozmErrNotFound;
 *   the lowest slot with the id takes the pattern and keeps its id.
 * ozmsRegExpMultiFind_8u: ozmErrNullPtr (pSrc, pMultiState, pMultiFind null), ozmErrSize (srcLen
 *   below 1; ozmsRegExpFind_8u alone accepts 0), else ozmOk. pMultiFind has one record per slot:
 *   for each slot holding a pattern, in slot order, ozmsRegExpFind_8u runs with the record's pFind
 *   and numFind, and the record gets used = 1, the slot's id, the records written in numFind and
 *   that search's own status (ozmErrMatchLimit, ozmErrSize for a numFind below 1, ...), which
 *   does not stop the other patterns. Records of free slots are not touched. A table is
 *   searched by one thread at a time, since its patterns' blocks are the searches' storage. */
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiGetSize(uint32_t maxNum, int32_t* pSize);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiInit(ozmRegExpMultiState* pMultiState, uint32_t maxNum);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiInitAlloc(ozmRegExpMultiState** ppMultiState, uint32_t maxNum);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiAdd(ozmRegExpState* pState, uint32_t id, ozmRegExpMultiState* pMultiState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiDelete(uint32_t id, ozmRegExpMultiState* pMultiState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiModify(ozmRegExpState* pState, uint32_t id, ozmRegExpMultiState* pMultiState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiFind_8u(const uint8_t* pSrc, int32_t srcLen, ozmRegExpMultiFind* pMultiFind, ozmRegExpMultiState* pMultiState);
/* Releases a table from ozmsRegExpMultiInitAlloc (the patterns in it are not released); the same
   implementation as ozmsRegExpFree. */
OZM_API void OZM_STDCALL ozmsRegExpMultiFree(ozmRegExpMultiState* pMultiState);

#ifdef __cplusplus
}
#endif

#endif /* OZMBQ_H */
