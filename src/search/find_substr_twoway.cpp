// Two-way string matching (Crochemore and Perrin): a search in time linear in the text and the
// needle, with constant extra space and no table. The vector kernels hand their remaining
// candidates to it once failed verifications have cost more than the bytes they advanced over,
// which bounds their worst case; the portable build uses it directly.
//
// The backward searches run the same algorithm over the mirror images of the text and the
// needle: the first occurrence in the mirrored text is the last one in the text.
#include "search/find_substr.h"

#include "frame/units.h"

namespace ozm {

namespace {

// Unit i of a string, counted from its start or, mirrored, from its end.
template <typename Unit, bool Mirror>
struct View {
    const Unit* p;
    int32_t n;
    Unit operator[](int32_t i) const { return loadUnit(Mirror ? p + (n - 1 - i) : p + i); }
};

struct MaxSuffix {
    int32_t start;   // the suffix begins at start + 1
    int32_t period;  // the period of that suffix
};

// The lexicographically greatest suffix of x[0 .. m-1] under the order of units (Inverted: the
// inverse order), with its period.
template <bool Inverted, typename V>
MaxSuffix maxSuffix(const V& x, int32_t m) {
    int32_t ms = -1, j = 0, k = 1, p = 1;
    while (j + k < m) {
        const auto a = x[j + k], b = x[ms + k];
        if (Inverted ? b < a : a < b) {
            j += k;
            k = 1;
            p = j - ms;
        } else if (a == b) {
            if (k != p) {
                ++k;
            } else {
                j += p;
                k = 1;
            }
        } else {
            ms = j++;
            k = p = 1;
        }
    }
    return {ms, p};
}

// The first occurrence of x[0 .. m-1] in t[0 .. n-1], or -1; 1 <= m.
template <typename V>
int32_t twoWay(const V& t, int32_t n, const V& x, int32_t m) {
    if (m > n) return -1;
    // The critical factorisation x = x[0 .. suffix-1] x[suffix .. m-1] comes from the later of the
    // two maximal suffixes.
    const MaxSuffix s1 = maxSuffix<false>(x, m), s2 = maxSuffix<true>(x, m);
    const MaxSuffix& s = s1.start > s2.start ? s1 : s2;
    const int32_t suffix = s.start + 1;
    int32_t period = s.period;
    bool periodic = true;  // x[0 .. suffix-1] == x[period .. period+suffix-1]
    for (int32_t i = 0; i < suffix && periodic; ++i) periodic = x[i] == x[i + period];
    if (periodic) {
        // A mismatch in the left part shifts by the period only; the part of the right one known
        // to match after that shift (memory) is not compared again.
        int32_t memory = 0;
        for (int32_t j = 0; j <= n - m;) {
            int32_t i = suffix > memory ? suffix : memory;
            while (i < m && x[i] == t[i + j]) ++i;
            if (i < m) {
                j += i - suffix + 1;
                memory = 0;
                continue;
            }
            i = suffix - 1;
            while (i >= memory && x[i] == t[i + j]) --i;
            if (i < memory) return j;
            j += period;
            memory = m - period;
        }
        return -1;
    }
    // The two parts are distinct: every mismatch shifts by as much as it can.
    period = (suffix > m - suffix ? suffix : m - suffix) + 1;
    for (int32_t j = 0; j <= n - m;) {
        int32_t i = suffix;
        while (i < m && x[i] == t[i + j]) ++i;
        if (i < m) {
            j += i - suffix + 1;
            continue;
        }
        i = suffix - 1;
        while (i >= 0 && x[i] == t[i + j]) --i;
        if (i < 0) return j;
        j += period;
    }
    return -1;
}

template <typename Unit>
int32_t forward(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    return twoWay(View<Unit, false>{pSrc, len}, len, View<Unit, false>{pNeedle, needleLen}, needleLen);
}

template <typename Unit>
int32_t backward(const Unit* pSrc, int32_t len, const Unit* pNeedle, int32_t needleLen) {
    if (needleLen == 0 || needleLen > len) return -1;
    const int32_t j = twoWay(View<Unit, true>{pSrc, len}, len, View<Unit, true>{pNeedle, needleLen}, needleLen);
    return j < 0 ? -1 : len - needleLen - j;
}

}  // namespace

int32_t findTwoWay_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    return forward(pSrc, len, pNeedle, needleLen);
}
int32_t findRevTwoWay_8u(const uint8_t* pSrc, int32_t len, const uint8_t* pNeedle, int32_t needleLen) {
    return backward(pSrc, len, pNeedle, needleLen);
}
int32_t findTwoWay_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    return forward(pSrc, len, pNeedle, needleLen);
}
int32_t findRevTwoWay_16u(const uint16_t* pSrc, int32_t len, const uint16_t* pNeedle, int32_t needleLen) {
    return backward(pSrc, len, pNeedle, needleLen);
}

}  // namespace ozm
