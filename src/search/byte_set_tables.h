// Byte-set tables for the wide set kernels (search and trimming), built once per call from the
// set. A byte b is split into its low nibble (b & 15) and its high nibble (b >> 4), and the set
// is the 16 x 16 bit matrix of its members. Three forms, cheapest first:
// - Broadcast: at most three distinct members, each compared for equality.
// - Classes: the distinct non-empty columns of the matrix (or its rows) number at most eight, so
//   each gets one bit: b is a member when byLow[b & 15] & byHigh[b >> 4] is not zero. Two table
//   lookups per byte; most sets met in text (ASCII punctuation, blanks, digits) take it.
// - Bitmap: any set. low[l] holds bit h of member (h << 4 | l) for h in 0..7, high[l] for h in
//   8..15 (bit h - 8); b is a member when bit ((b >> 4) & 7) of (b & 0x80 ? high : low)[b & 15]
//   is set.
// Plain C++: the tables are read into vectors by the AVX2 and AVX-512 kernels.
#pragma once

#include <stdint.h>

namespace ozm {

enum class ByteSetForm : uint8_t { Broadcast, Classes, Bitmap };

struct ByteSetTables {
    ByteSetForm form;
    int32_t members;      // Broadcast: 1 .. 3 distinct members in member[]
    uint8_t member[3];
    alignas(16) uint8_t byLow[16];   // Classes: byLow; Bitmap: low
    alignas(16) uint8_t byHigh[16];  // Classes: byHigh; Bitmap: high
};

namespace detail {

// Gives each distinct non-zero line (a column or a row of the matrix, 16 bits) one of eight
// class bits: lineClass[i] is the bit of line i (0 for an empty line), and crossing[j] the bits
// of the classes whose line holds position j. False when there are more than eight classes.
inline bool assignClasses(const uint16_t (&lines)[16], uint8_t (&lineClass)[16], uint8_t (&crossing)[16]) {
    uint16_t classes[8];
    int32_t count = 0;
    for (int32_t i = 0; i < 16; ++i) {
        lineClass[i] = 0;
        if (lines[i] == 0) continue;
        int32_t c = 0;
        while (c < count && classes[c] != lines[i]) ++c;
        if (c == count) {
            if (count == 8) return false;
            classes[count++] = lines[i];
        }
        lineClass[i] = static_cast<uint8_t>(1u << c);
    }
    for (int32_t j = 0; j < 16; ++j) {
        uint8_t bits = 0;
        for (int32_t c = 0; c < count; ++c) bits |= static_cast<uint8_t>(((classes[c] >> j) & 1u) << c);
        crossing[j] = bits;
    }
    return true;
}

}  // namespace detail

// setLen >= 1; repeated members are counted once.
inline void buildByteSetTables(const uint8_t* pSet, int32_t setLen, ByteSetTables* t) {
    uint16_t columns[16] = {};  // columns[h] bit l: member (h << 4 | l)
    for (int32_t k = 0; k < setLen; ++k) columns[pSet[k] >> 4] |= static_cast<uint16_t>(1u << (pSet[k] & 15));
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
    if (detail::assignClasses(columns, t->byHigh, t->byLow)) {
        t->form = ByteSetForm::Classes;
        return;
    }
    uint16_t rows[16] = {};  // rows[l] bit h: member (h << 4 | l)
    for (int32_t h = 0; h < 16; ++h)
        for (int32_t l = 0; l < 16; ++l) rows[l] |= static_cast<uint16_t>(((columns[h] >> l) & 1u) << h);
    if (detail::assignClasses(rows, t->byLow, t->byHigh)) {
        t->form = ByteSetForm::Classes;
        return;
    }
    t->form = ByteSetForm::Bitmap;
    for (int32_t l = 0; l < 16; ++l) {
        t->byLow[l] = static_cast<uint8_t>(rows[l] & 0xFF);
        t->byHigh[l] = static_cast<uint8_t>(rows[l] >> 8);
    }
}

}  // namespace ozm
