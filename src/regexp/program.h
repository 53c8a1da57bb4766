// The compiled-pattern block shared by the compiler (src/regexp/compile/, which writes it) and the
// matcher (src/regexp/match/, which reads it): the header, the matcher's working regions, the
// 20-byte node format with its opcode list and names, and the option bits.
//
// The block is position independent and identical on every target: node words that would hold
// an address hold an offset (NodeString word 4: bytes from the block start to the string in the
// literal pool) or an index (NodeScript word 4: the script's index in ozm::regexpScripts), and
// the capture records hold subject offsets, not pointers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ozmbq.h"

namespace ozm {

// --- option bits: the state's option word and the option words stored in nodes ----------------
enum : int32_t {
    RegExpDotAll = 0x01,      // s: '.' also matches 0x0A
    RegExpMultiLine = 0x02,   // m: '^' and '$' at inner line breaks
    RegExpIgnoreCase = 0x04,  // i
    RegExpExtended = 0x08,    // x: white space and '#' comments ignored (compile time only)
    RegExpFindAll = 0x10,     // g: options string only
};

// --- opcodes (node word 0) -----------------------------------------------------------------------
#define OZM_REGEXP_NODES(X)                                                                         \
    X(NodeChar) X(NodeString) X(NodeBackref) X(NodeClass) X(NodeCharType) X(NodeAssert) X(NodeAlt) \
    X(NodeRange) X(NodeRepeatLazy) X(NodeRepeat) X(NodeLookbehind) X(NodeNegLookbehind)           \
    X(NodeLookahead) X(NodeNegLookahead) X(NodeOptionGroup) X(NodeCondition) X(NodeCapture)        \
    X(NodeGroup) X(NodeAtomic) X(NodeGroupEnd) X(NodeSetOptions) X(NodeAnyByte) X(NodeCodePoint)   \
    X(NodeCategory) X(NodeCodeRange) X(NodeScript) X(NodeExtendedSeq)

enum NodeKind : int32_t {
    NodeFirst = 0x10000000,
#define OZM_NODE_ENUM(name) name,
    NodeBeforeFirst = NodeFirst - 1,
    OZM_REGEXP_NODES(OZM_NODE_ENUM)
#undef OZM_NODE_ENUM
    NodeEnd  // one past the last opcode
};
static_assert(NodeChar == 0x10000000 && NodeExtendedSeq == 0x1000001A, "opcode numbering is fixed");

// The opcode's name without its "Node" prefix ("Char", "GroupEnd"), or null for a word 0 that is
// no opcode.
const char* nodeKindName(int32_t opcode);

inline bool isKnownNode(int32_t opcode) { return opcode >= NodeFirst && opcode < NodeEnd; }
inline bool isRepeatNode(int32_t opcode) { return opcode == NodeRepeat || opcode == NodeRepeatLazy; }
// The nine group openings, NodeLookbehind .. NodeAtomic.
inline bool isGroupOpening(int32_t opcode) { return opcode >= NodeLookbehind && opcode <= NodeAtomic; }
inline bool isLookaround(int32_t opcode) { return opcode >= NodeLookbehind && opcode <= NodeNegLookahead; }

// --- one node: the opcode and four operand words ---------------------------------------------------
// Words a node kind does not use are never written by the compiler and hold whatever the block
// held before; no reader may look at them.
struct RegExpNode {
    int32_t op;
    int32_t w1;
    int32_t w2;
    int32_t w3;
    int32_t w4;
};
static_assert(sizeof(RegExpNode) == 20, "a node is five 32-bit words");

// --- the block ------------------------------------------------------------------------------------
enum : int32_t {
    RegExpMagic = 0x78456772,          // the bytes "rgEx" in memory order
    RegExpUnbounded = 0x3FFFFFFF,      // repeat maximum meaning "no limit"; bounds saturate here
    RegExpMaxBound = 65535,            // largest quantifier bound that may be written
    RegExpDefaultMatchLimit = 10000,
    RegExpGroupSlots = 1000,           // group ids 1..999 index the frames; records 0..999
    RegExpMaxDepth = 999,
    RegExpFixedBytes = 40032,          // header + frames + records
    RegExpSizeBase = 40052,            // fixed part + the one node beyond the pattern's bytes
    RegExpNodeBytes = 20,
};

// searchKind values.
enum : int32_t { RegExpSearchGeneral = 0, RegExpSearchLeadingLiteral = 1, RegExpSearchLiteralAlternation = 2 };
// tailLiteral values other than a node index.
enum : int32_t { RegExpNoTail = -1, RegExpNoTailAlternation = -2 };

// The matcher's per-group working record (one slot per group id). The compiler never writes it.
struct RegExpGroupFrame {
    int32_t minLeft;        // iterations still required
    int32_t maxLeft;        // iterations still allowed
    int32_t openIndex;      // index of the group's opening node
    int32_t remainAtStart;  // bytes left in the subject when the current iteration began
    int32_t captureNumber;  // NodeCapture's capture number
    int32_t running;        // 1 while an iteration's body runs
    int32_t undo;           // 1 when a counted iteration's continuation failed
    int32_t iterLength;     // bytes of the current iteration
};
static_assert(sizeof(RegExpGroupFrame) == 32, "a group frame is eight 32-bit words");

// A capture record inside the block: subject offset (-1 when unset) and length (-1 when unset).
// The matcher turns it into an ozmRegExpFind (pointer, length) when it copies records out.
struct RegExpRecord {
    int32_t offset;
    int32_t length;
};
static_assert(sizeof(RegExpRecord) == 8, "a record is two 32-bit words on every target");

struct RegExpHeader {
    uint32_t magic;
    uint32_t options;
    int32_t nodeCount;
    int32_t recordCount;
    int32_t tailLiteral;
    int32_t matchLimit;
    int32_t format;
    int32_t searchKind;
};
static_assert(sizeof(RegExpHeader) == 32, "eight header words");

struct RegExpBlock {
    RegExpHeader header;
    RegExpGroupFrame groupFrames[RegExpGroupSlots];
    RegExpRecord records[RegExpGroupSlots];
    RegExpNode nodes[1];  // nodeCount nodes, then the literal pool
};
static_assert(offsetof(RegExpBlock, groupFrames) == 32, "frames follow the header");
static_assert(offsetof(RegExpBlock, records) == 32032, "records follow the frames");
static_assert(offsetof(RegExpBlock, nodes) == RegExpFixedBytes, "nodes follow the fixed part");

inline RegExpBlock* regexpBlock(ozmRegExpState* pState) { return reinterpret_cast<RegExpBlock*>(pState); }
inline const RegExpBlock* regexpBlock(const ozmRegExpState* pState) {
    return reinterpret_cast<const RegExpBlock*>(pState);
}
// The bytes of a NodeString: word 4 is their offset from the block start.
inline const uint8_t* nodeStringBytes(const RegExpBlock* block, const RegExpNode& node) {
    return reinterpret_cast<const uint8_t*>(block) + node.w4;
}

// --- general-category codes and masks (NodeCategory word 1, the character data) -------------------
enum : int32_t {
    CatL = 0x0080, CatLl = 0x0081, CatLu = 0x0082, CatLt = 0x0084, CatLm = 0x0088, CatLo = 0x0090,
    CatLAmp = 0x0087,
    CatM = 0x0100, CatMn = 0x0101, CatMc = 0x0102, CatMe = 0x0104,
    CatZ = 0x0200, CatZs = 0x0201, CatZl = 0x0202, CatZp = 0x0204,
    CatS = 0x0400, CatSm = 0x0401, CatSc = 0x0402, CatSk = 0x0404, CatSo = 0x0408,
    CatN = 0x0800, CatNd = 0x0801, CatNl = 0x0802, CatNo = 0x0804,
    CatP = 0x1000, CatPd = 0x1001, CatPs = 0x1002, CatPe = 0x1004, CatPi = 0x1008, CatPf = 0x1010,
    CatPc = 0x1020, CatPo = 0x1040,
    CatC = 0x2000, CatCc = 0x2001, CatCf = 0x2002, CatCo = 0x2004, CatCs = 0x2008, CatCn = 0x2010,
};

// --- the UTF-8 decoder shared by the compiler (class members) and the matcher (subjects) ----------
// Reads at most `avail` bytes at p (avail >= 1). Returns the sequence length 1..6 with *pValue set,
// 0 for a byte that starts no sequence (0x80..0xBF, 0xFE, 0xFF), or -(j + 1) when continuation byte
// j is malformed or missing (past avail counts as missing) or the form is not the shortest
// (then j + 1 is the number of continuation bytes). Surrogates and values above 0x10FFFF are
// accepted.
inline int32_t decodeUtf8(const uint8_t* p, int32_t avail, int32_t* pValue) {
    uint32_t lead = p[0];
    if (lead < 0x80) {
        *pValue = static_cast<int32_t>(lead);
        return 1;
    }
    int32_t ones = 0;
    while (ones < 8 && (lead & (0x80u >> ones)) != 0) ++ones;
    if (ones == 1 || ones >= 7) return 0;
    int32_t k = ones - 1;
    uint32_t value = lead & (0x7Fu >> ones);  // 0x1F, 0x0F, 0x07, 0x03, 0x01 for k = 1..5
    for (int32_t j = 0; j < k; ++j) {
        if (j + 1 >= avail) return -(j + 1);
        uint32_t c = p[j + 1];
        if ((c & 0xC0) != 0x80) return -(j + 1);
        value = (value << 6) | (c & 0x3F);
    }
    int32_t needed = value <= 0x7F ? 0 : value <= 0x7FF ? 1 : value <= 0xFFFF ? 2
                   : value <= 0x1FFFFF ? 3 : value <= 0x3FFFFFF ? 4 : 5;
    if (needed != k) return -(k + 1);
    *pValue = static_cast<int32_t>(value);
    return k + 1;
}

}  // namespace ozm
