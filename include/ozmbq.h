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
    ozmErrMatchLimit = -188,        /* reserved: no function returns it                         */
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
 * ozmsFindC_*: lowest index i with pSrc[i] == ch; ozmsFindRevC_*: highest; -1 when absent
 * (also for len 0). Checks: pSrc, pIndex null: ozmErrNullPtr; len < 0: ozmErrLength. Nothing is
 * stored on a failed check; otherwise ozmOk, found or not.
 * ozmsFindC_Z_*: pSrc null: ozmErrNullPtr; the length is counted to the first zero unit; then
 * pIndex null: ozmErrNullPtr. A zero ch gives the position of the terminator.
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
 * ozmsFind_*: lowest start of an occurrence of the needle; ozmsFindRev_*: highest. -1 when
 * absent, and always for an empty needle, an empty text, or a needle longer than the text.
 * Checks: pSrc, pNeedle, pIndex null: ozmErrNullPtr; len < 0, then needleLen < 0: ozmErrLength.
 * ozmsFind_Z_*: pSrc, pNeedle null: ozmErrNullPtr; both lengths counted to the terminators; then
 * as ozmsFind_* (a null pIndex gives ozmErrNullPtr after the two scans).
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsFind_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFind_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRev_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRev_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFind_Z_8u(const uint8_t* pSrc, const uint8_t* pNeedle, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFind_Z_16u(const uint16_t* pSrc, const uint16_t* pNeedle, int32_t* pIndex);

/* ---------------------------------------------------------------------------------------------
 * Character-set search
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsFindCAny_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindCAny_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRevCAny_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pSet, int32_t setLen, int32_t* pIndex);
OZM_API ozmStatus OZM_STDCALL ozmsFindRevCAny_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pSet, int32_t setLen, int32_t* pIndex);

/* ---------------------------------------------------------------------------------------------
 * Editing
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

OZM_API ozmStatus OZM_STDCALL ozmsCompare_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsCompare_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsEqual_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsEqual_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);

/* ---------------------------------------------------------------------------------------------
 * Latin case conversion
 * ------------------------------------------------------------------------------------------- */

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

OZM_API ozmStatus OZM_STDCALL ozmsLowercase_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsLowercase_16u_I(uint16_t* pSrcDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercase_16u(const uint16_t* pSrc, uint16_t* pDst, int32_t len);
OZM_API ozmStatus OZM_STDCALL ozmsUppercase_16u_I(uint16_t* pSrcDst, int32_t len);

/* ---------------------------------------------------------------------------------------------
 * Case-insensitive comparison
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsCompareIgnoreCaseLatin_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsCompareIgnoreCaseLatin_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsCompareIgnoreCase_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, int32_t len, int32_t* pResult);

/* ---------------------------------------------------------------------------------------------
 * Trimming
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

OZM_API ozmStatus OZM_STDCALL ozmsHash_8u32u(const uint8_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHash_16u32u(const uint16_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashSJ2_8u32u(const uint8_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashSJ2_16u32u(const uint16_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashMSCS_8u32u(const uint8_t* pSrc, int32_t len, uint32_t* pResult);
OZM_API ozmStatus OZM_STDCALL ozmsHashMSCS_16u32u(const uint16_t* pSrc, int32_t len, uint32_t* pResult);

/* ---------------------------------------------------------------------------------------------
 * Regular expressions: object, search, replacement, multi-pattern table
 * ------------------------------------------------------------------------------------------- */

OZM_API ozmStatus OZM_STDCALL ozmsRegExpGetSize(const char* pPattern, int32_t* pSize);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpInit(const char* pPattern, const char* pOptions, ozmRegExpState* pState, int32_t* pErrOffset);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpInitAlloc(const char* pPattern, const char* pOptions, ozmRegExpState** ppState, int32_t* pErrOffset);
OZM_API void OZM_STDCALL ozmsRegExpFree(ozmRegExpState* pState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpSetMatchLimit(int32_t matchLimit, ozmRegExpState* pState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpSetFormat(ozmRegExpFormat fmt, ozmRegExpState* pState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpFind_8u(const uint8_t* pSrc, int32_t srcLen, ozmRegExpState* pState, ozmRegExpFind* pFind, int32_t* pNumFind);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpReplaceGetSize(const char* pFormat, int32_t* pSize);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpReplaceInit(const char* pFormat, ozmRegExpReplaceState* pReplaceState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpReplace_8u(const uint8_t* pSrc, int32_t* pSrcLen, uint8_t* pDst, int32_t* pDstLen, ozmRegExpFind* pFind, int32_t* pNumFind, ozmRegExpState* pState, ozmRegExpReplaceState* pReplaceState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiGetSize(uint32_t maxNum, int32_t* pSize);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiInit(ozmRegExpMultiState* pMultiState, uint32_t maxNum);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiInitAlloc(ozmRegExpMultiState** ppMultiState, uint32_t maxNum);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiAdd(ozmRegExpState* pState, uint32_t id, ozmRegExpMultiState* pMultiState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiDelete(uint32_t id, ozmRegExpMultiState* pMultiState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiModify(ozmRegExpState* pState, uint32_t id, ozmRegExpMultiState* pMultiState);
OZM_API ozmStatus OZM_STDCALL ozmsRegExpMultiFind_8u(const uint8_t* pSrc, int32_t srcLen, ozmRegExpMultiFind* pMultiFind, ozmRegExpMultiState* pMultiState);
/* Releases a table from ozmsRegExpMultiInitAlloc; the same implementation as ozmsRegExpFree. */
OZM_API void OZM_STDCALL ozmsRegExpMultiFree(ozmRegExpMultiState* pMultiState);

#ifdef __cplusplus
}
#endif

#endif /* OZMBQ_H */
