// 32-bit Windows promises callers only a 4-byte aligned stack (code built by other compilers
// keeps no more), while the SSE kernels keep 16-byte values in stack slots. The exports must
// therefore work when entered with the stack 4, 8 or 12 bytes off a 16-byte boundary; GCC's own
// callers never show this, since they keep 16. Windows builds only.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ozmbq.h"

extern "C" void ozmtestCallShifted(void (*job)(void*), void* arg, uint32_t shift);

// Calls job(arg) with the stack pointer `shift` bytes below a 16-byte boundary at the call.
asm(R"(
    .text
    .globl _ozmtestCallShifted
_ozmtestCallShifted:
    pushl %ebp
    movl %esp, %ebp
    movl 8(%ebp), %eax
    movl 12(%ebp), %edx
    movl 16(%ebp), %ecx
    andl $-16, %esp
    subl %ecx, %esp
    subl $12, %esp
    pushl %edx
    call *%eax
    movl %ebp, %esp
    popl %ebp
    ret
)");

namespace {

// What one run of the calls below answers; every run must answer the same.
struct Answers {
    uint32_t stackMod16 = 0;
    std::vector<int32_t> values;
};

__attribute__((noinline)) uint32_t stackPointerMod16() {
    uintptr_t sp;
    asm volatile("movl %%esp, %0" : "=r"(sp));
    return static_cast<uint32_t>(sp % 16);
}

// One call of each kernel family that keeps vector values on the stack, on inputs long enough
// to reach the vector loops.
void callKernels(void* arg) {
    Answers& out = *static_cast<Answers*>(arg);
    out.stackMod16 = stackPointerMod16();
    std::string text(300, 'a');
    text += "Needle, with some UPPER case and \xC3\xA9 accents";
    text += std::string(200, 'b');
    const uint8_t* src = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t len = static_cast<int32_t>(text.size());
    std::vector<uint8_t> bytes(text.size() * 2 + 16);
    std::vector<uint16_t> units(text.size() + 16);
    int32_t index = -2, result = -2, count = 0;
    uint32_t hash = 0;

    out.values.push_back(ozmsFindC_8u(src, len, 'N', &index));
    out.values.push_back(index);
    out.values.push_back(ozmsFindRev_8u(src, len, reinterpret_cast<const uint8_t*>("case"), 4, &index));
    out.values.push_back(index);
    out.values.push_back(ozmsFindCAny_8u(src, len, reinterpret_cast<const uint8_t*>(",!?"), 3, &index));
    out.values.push_back(index);
    out.values.push_back(ozmsCompare_8u(src, src, len, &result));
    out.values.push_back(result);
    out.values.push_back(ozmsUppercaseLatin_8u(src, bytes.data(), len));
    out.values.push_back(bytes[310]);
    out.values.push_back(ozmsCompareIgnoreCaseLatin_8u(src, bytes.data(), len, &result));
    out.values.push_back(result);
    count = len;
    out.values.push_back(ozmsTrimCAny_8u(src, len, reinterpret_cast<const uint8_t*>("ab"), 2, bytes.data(), &count));
    out.values.push_back(count);
    uint32_t srcLen = static_cast<uint32_t>(len), dstLen = static_cast<uint32_t>(units.size());
    out.values.push_back(ozmsConvertUTF_8u16u(src, &srcLen, units.data(), &dstLen, 0));
    out.values.push_back(static_cast<int32_t>(dstLen));
    out.values.push_back(ozmsUppercase_16u_I(units.data(), static_cast<int32_t>(dstLen)));
    out.values.push_back(units[340]);
    out.values.push_back(ozmsHash_8u32u(src, len, &hash));
    out.values.push_back(static_cast<int32_t>(hash));
    out.values.push_back(ozmsConcat_8u(src, len, src, 7, bytes.data()));
    out.values.push_back(bytes[len + 3]);
    int32_t size = 0, errOffset = 0;
    out.values.push_back(ozmsRegExpGetSize("N(ee)+dle|\\p{Lu}+", &size));
    std::vector<uint8_t> block(static_cast<size_t>(size));
    ozmRegExpState* state = reinterpret_cast<ozmRegExpState*>(block.data());
    out.values.push_back(ozmsRegExpInit("N(ee)+dle|\\p{Lu}+", "g", state, &errOffset));
    ozmRegExpFind found[4];
    count = 4;
    out.values.push_back(ozmsRegExpFind_8u(src, len, state, found, &count));
    out.values.push_back(count);
}

}  // namespace

TEST(StackAlignment, ExportsWorkOnAFourByteAlignedStack) {
    Answers aligned;
    callKernels(&aligned);
    std::vector<uint32_t> seen;
    for (uint32_t shift : {0u, 4u, 8u, 12u}) {
        Answers shifted;
        ozmtestCallShifted(callKernels, &shifted, shift);
        EXPECT_EQ(shifted.values, aligned.values) << "stack shifted by " << shift;
        seen.push_back(shifted.stackMod16);
    }
    // The shift reached the calls: four different stack alignments were seen.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 4);
}
