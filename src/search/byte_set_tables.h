// Byte-set tables for the wide set kernels (search and trimming), built once per call from the
// set. A byte b is split into its low nibble (b & 15) and its high nibble (b >> 4), and the set
// is the 16 x 16 bit matrix of its members. Three forms, cheapest first:
// - Broadcast: at most three distinct members, each compared for equality.
// - Classes: the distinct non-empty columns of the matrix (or its rows) number at most eight, so
//   each gets one bit: b is a member when byLow[b & 15] & byHigh[b >> 4] is not zero. Two table
//   lookups per byte; most sets met in text (ASCII punctuation, blanks, digits) take it.
// - Bitmap: any set. low[h] holds bit l of member (h << 4 | l) for l in 0..7, high[h] for l in
//   8..15 (bit l - 8); b is a member when bit (b & 7) of (b & 8 ? high : low)[b >> 4] is set.
// Building costs a few dozen cycles for small sets; a large one is marked in a byte table first,
// as chains of read-modify-writes on the matrix would cost several cycles per member.
#pragma once

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

namespace ozm {

enum class ByteSetForm : uint8_t { Broadcast, Classes, Bitmap };

struct ByteSetTables {
    ByteSetForm form;
    int32_t members;  // Broadcast: 1 .. 3 members in member[]
    uint8_t member[3];
    alignas(16) uint8_t byLow[16];   // Classes: byLow; Bitmap: low (indexed by the high nibble)
    alignas(16) uint8_t byHigh[16];  // Classes: byHigh; Bitmap: high (indexed by the high nibble)
};

namespace detail {

// Gives each distinct non-zero line (a column or a row of the matrix, 16 bits) one of eight
// class bits: lineClass[i] is the bit of line i (0 for an empty line), and crossing[j] the bits
// of the classes whose line holds position j. False when there are more than eight classes.
static inline bool assignClasses(const uint16_t (&lines)[16], uint8_t (&lineClass)[16], uint8_t (&crossing)[16]) {
    uint16_t classes[8];
    int32_t count = 0;
    // crossing[] as two words, each line's bits spread to one byte per position.
    uint64_t crossLow = 0, crossHigh = 0;
    for (int32_t i = 0; i < 16; ++i) {
        const uint16_t line = lines[i];
        lineClass[i] = 0;
        if (line == 0) continue;
        int32_t c = 0;
        while (c < count && classes[c] != line) ++c;
        if (c == count) {
            if (count == 8) return false;
            classes[count++] = line;
            crossLow |= _pdep_u64(line & 0xFFu, 0x0101010101010101ull) << c;
            crossHigh |= _pdep_u64(line >> 8, 0x0101010101010101ull) << c;
        }
        lineClass[i] = static_cast<uint8_t>(1u << c);
    }
    memcpy(crossing, &crossLow, 8);
    memcpy(crossing + 8, &crossHigh, 8);
    return true;
}

}  // namespace detail

// Sets of more members than this are marked in a byte table; the row classes are tried only
// for sets up to this size.
constexpr int32_t kByteSetDirectMembers = 24;

// setLen >= 1; repeated members are counted once. Sets of up to three members are taken as they
// are (a repeat costs one compare more and changes no answer).
static inline void buildByteSetTables(const uint8_t* pSet, int32_t setLen, ByteSetTables* t) {
    if (setLen <= 3) {
        t->form = ByteSetForm::Broadcast;
        t->members = setLen;
        for (int32_t k = 0; k < setLen; ++k) t->member[k] = pSet[k];
        return;
    }
    uint16_t columns[16] = {};  // columns[h] bit l: member (h << 4 | l)
    uint16_t rows[16] = {};     // rows[l] bit h, for small sets only
    const bool small = setLen <= kByteSetDirectMembers;
    if (small) {
        for (int32_t k = 0; k < setLen; ++k) {
            const uint32_t m = pSet[k];
            columns[m >> 4] |= static_cast<uint16_t>(1u << (m & 15));
            rows[m & 15] |= static_cast<uint16_t>(1u << (m >> 4));
        }
    } else {
        alignas(16) uint8_t flags[256];
        memset(flags, 0, sizeof flags);
        for (int32_t k = 0; k < setLen; ++k) flags[pSet[k]] = 0x80;
        for (int32_t h = 0; h < 16; ++h) {
            const __m128i column = _mm_load_si128(reinterpret_cast<const __m128i*>(flags + 16 * h));
            columns[h] = static_cast<uint16_t>(_mm_movemask_epi8(column));
        }
    }
    int32_t distinct = 0;
    for (int32_t h = 0; h < 16; ++h) distinct += __builtin_popcount(columns[h]);
    if (distinct <= 3) {
        t->form = ByteSetForm::Broadcast;
        t->members = 0;
        for (int32_t h = 0; h < 16; ++h)
            for (uint32_t bits = columns[h]; bits != 0; bits &= bits - 1)
                t->member[t->members++] = static_cast<uint8_t>(h << 4 | __builtin_ctz(bits));
        return;
    }
    // A small set spread over more than eight columns and more than eight rows would rarely fit
    // eight classes either way; trying costs more than the bitmap's extra shuffle.
    int32_t usedColumns = 0, usedRows = 0;
    for (int32_t i = 0; i < 16; ++i) {
        usedColumns += columns[i] != 0;
        usedRows += rows[i] != 0;
    }
    const bool tryClasses = usedColumns <= 8 || (small && usedRows <= 8);
    if (tryClasses && (detail::assignClasses(columns, t->byHigh, t->byLow) ||
                       (small && detail::assignClasses(rows, t->byLow, t->byHigh)))) {
        t->form = ByteSetForm::Classes;
        return;
    }
    t->form = ByteSetForm::Bitmap;
    for (int32_t h = 0; h < 16; ++h) {
        t->byLow[h] = static_cast<uint8_t>(columns[h] & 0xFF);
        t->byHigh[h] = static_cast<uint8_t>(columns[h] >> 8);
    }
}

}  // namespace ozm
