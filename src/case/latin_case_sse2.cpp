// SSE2 range shift. The first 16-byte block is converted from the start, unaligned; conversion
// then resumes at the first 16-byte-aligned destination address inside it (a 16-bit destination
// at an odd address stays unaligned), and the last block ends exactly at the last unit. The
// units that these overlapping blocks convert twice come out the same, because the callers'
// mappings are idempotent. Inputs shorter than one block go unit by unit. Nothing outside the
// count is read or written.
#include <emmintrin.h>

#include "case/latin_case.h"
#include "case/range_sse2.h"

namespace ozm {
namespace {

inline void shiftRange_scalar(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta) {
    shiftRange_8u_scalar(src, dst, len, lo, hi, delta);
}
inline void shiftRange_scalar(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta) {
    shiftRange_16u_scalar(src, dst, len, lo, hi, delta);
}

template <typename Unit, typename Range, typename Add>
void shiftBlocks(const Unit* src, Unit* dst, int32_t len, Unit lo, Unit hi, Unit delta, __m128i vdelta, Add add) {
    constexpr int32_t kLanes = 16 / sizeof(Unit);
    if (len < kLanes) {
        shiftRange_scalar(src, dst, len, lo, hi, delta);
        return;
    }
    const Range range(lo, hi);
    auto convert = [&](int32_t i) {
        __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        return add(u, _mm_and_si128(range.inside(u), vdelta));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), convert(0));
    uintptr_t addr = reinterpret_cast<uintptr_t>(dst);
    int32_t i = kLanes;
    if (addr % sizeof(Unit) == 0 && (addr & 15) != 0) i = static_cast<int32_t>((16 - (addr & 15)) / sizeof(Unit));
    if (reinterpret_cast<uintptr_t>(dst + i) % 16 == 0) {
        for (; i + kLanes <= len; i += kLanes)
            _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), convert(i));
    } else {
        for (; i + kLanes <= len; i += kLanes)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), convert(i));
    }
    if (i < len) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + len - kLanes), convert(len - kLanes));
}

}  // namespace

void shiftRange_8u(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t lo, uint8_t hi, uint8_t delta) {
    shiftBlocks<uint8_t, Range8>(src, dst, len, lo, hi, delta, _mm_set1_epi8(static_cast<char>(delta)),
                                 [](__m128i a, __m128i b) { return _mm_add_epi8(a, b); });
}

void shiftRange_16u(const uint16_t* src, uint16_t* dst, int32_t len, uint16_t lo, uint16_t hi, uint16_t delta) {
    shiftBlocks<uint16_t, Range16>(src, dst, len, lo, hi, delta, _mm_set1_epi16(static_cast<short>(delta)),
                                   [](__m128i a, __m128i b) { return _mm_add_epi16(a, b); });
}

}  // namespace ozm
