// The pattern compiler's working record and the entry points of its stages: the generating pass
// (compile_pattern.cpp) calls group opening and closing (compile_group.cpp), classes
// (compile_class.cpp) and property names (compile_property.cpp). Every stage writes nodes in
// place into the caller's block and returns 0 or a negative status with errOffset set.
#pragma once

#include <stdint.h>

#include "regexp/program.h"

namespace ozm {

struct CompileContext {
    const uint8_t* start;  // pattern start: error offsets are relative to it
    const uint8_t* pos;    // the byte being read
    RegExpBlock* block;
    RegExpNode* nodes;
    int32_t nodeIndex;     // next free node
    int32_t nodeCapacity;  // pattern bytes + 1: the compiler never needs more
    int32_t pending;       // ordinary bytes read, not yet emitted (they end at pos)
    int32_t depth;         // parenthesis nesting, 0 at top level
    int32_t options;       // option word in force
    int32_t nextGroupId;
    int32_t nextCapture;
    int32_t recordCount;   // 1 + capturing groups, from the pre-pass
    int32_t tailCandidate; // -1 none yet, a node index, or -2 disabled by a top-level '|'
    int32_t openRange;     // index of a NodeRange still waiting for its high end, or -1
    int32_t posixSerial;   // numbers the items of each negated POSIX name (word 4)
    int32_t lastClosedOpen; // opening index of the group closed last (for a quantifier after it)
    int32_t errOffset;
    bool overflow;         // a node was wanted past the capacity (never expected)
    RegExpNode scratch;    // takes writes past the capacity so that nothing outside is touched
    int32_t optionStack[RegExpGroupSlots];

    RegExpNode& node(int32_t index) {
        if (index < 0 || index >= nodeCapacity) {
            overflow = true;
            return scratch;
        }
        return nodes[index];
    }
    // Appends a node with its opcode; the caller fills the words the kind uses.
    RegExpNode& append(int32_t opcode) {
        RegExpNode& n = node(nodeIndex);
        n.op = opcode;
        if (!overflow) ++nodeIndex;
        return n;
    }
    int32_t offsetOf(const uint8_t* p) const { return static_cast<int32_t>(p - start); }
    int32_t fail(int32_t status, const uint8_t* at) {
        errOffset = offsetOf(at);
        return status;
    }
};

// Reads at most maxDigits hex digits at p into *pValue (0 when there are none); returns the
// position after them. \x takes two digits, \x{...} eight.
inline const uint8_t* readHexDigits(const uint8_t* p, int maxDigits, uint32_t* pValue) {
    uint32_t value = 0;
    for (int i = 0; i < maxDigits; ++i, ++p) {
        uint8_t c = *p;
        uint32_t digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10u
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10u : 16u;
        if (digit == 16u) break;
        value = value * 16 + digit;
    }
    *pValue = value;
    return p;
}

// The quantifier test: '*', '+', '?', or '{' digits* ( '}' | ',' digits* '}' ).
bool quantifierStartsAt(const uint8_t* p);

// At '(' (pending run emitted): opens the group, or handles a comment, an option setting or the
// head of a conditional; leaves pos after the construct's head.
int32_t compileGroupOpen(CompileContext& ctx);
// At ')': closes the group of the current depth; leaves pos after the ')'.
int32_t compileGroupClose(CompileContext& ctx);
// After a repeat node was appended behind a NodeGroupEnd (at index nodeIndex - 2).
void compileRepeatedGroup(CompileContext& ctx);

// At '[' (pending run emitted): the class nodes; leaves pos after the closing ']'.
int32_t compileClass(CompileContext& ctx);

// At the 'p' or 'P' of a property escape: appends one property node and leaves pos after the
// escape; on failure returns -1 with pos at the byte where the name went wrong.
int32_t compileProperty(CompileContext& ctx, int32_t negated);

// The compile entry behind ozmsRegExpInit; the caller checked the pointers and the length.
ozmStatus compilePattern(const uint8_t* pattern, int32_t patternLen, const uint8_t* options,
                         RegExpBlock* block, int32_t* pErrOffset);

}  // namespace ozm
