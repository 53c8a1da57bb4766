// Renders the nodes of a compiled block as text; reads only the words each kind uses.
#include "regexp/dump.h"

#include <stdio.h>

#include "regexp/program.h"

namespace ozm {

// Turns the nodes of a compiled block into text in two layouts: one line with separators, or one
// numbered line per node followed by header totals. Both walk the nodes in index order up to the
// header's count and take each node's text from the same helper, which starts from the opcode's
// name and adds the words that kind uses. A class node is followed by its items, as many as its w2
// says, so both walkers count items to show which class they belong to.
const char* nodeKindName(int32_t opcode) {
    static const char* const names[] = {
#define OZM_NODE_NAME(name) #name,
        OZM_REGEXP_NODES(OZM_NODE_NAME)
#undef OZM_NODE_NAME
    };
    static_assert(sizeof names / sizeof names[0] == NodeEnd - NodeFirst, "one name per opcode");
    // Skips the first four characters of the stringised enumerator, so NodeChar reads "Char". An
    // unknown opcode gives null, which nodeText tests before building a string.
    return isKnownNode(opcode) ? names[opcode - NodeFirst] + 4 : nullptr;
}

namespace {

// Arguments arrive as long long, so every conversion in fmt needs the ll length; unused trailing
// arguments are ignored. Output past 95 characters is cut.
std::string format(const char* fmt, long long a, long long b = 0, long long c = 0) {
    char buf[96];
    snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

std::string byteText(int32_t value) {
    // The quote and the backslash go to the hex form so that quoted text stays unambiguous: 0x41
    // gives 'A', 0x27 gives \x27, and -1 gives (-1).
    if (value >= 0x20 && value < 0x7F && value != '\'' && value != '\\') return std::string("'") + char(value) + "'";
    if (value >= 0 && value <= 0xFF) return format("\\x%02llX", value);
    return format("(%lld)", value);
}

std::string bound(int32_t value) { return value == RegExpUnbounded ? "inf" : std::to_string(value); }

std::string options(int32_t word) { return format("0x%llx", word); }

// One node's text, without the items of a class.
std::string nodeText(const RegExpBlock* block, const RegExpNode& n) {
    const char* name = nodeKindName(n.op);
    // The unsigned cast stops sign extension to 64 bits: opcode -1 prints as ?0xffffffff.
    if (name == nullptr) return format("?0x%llx", static_cast<uint32_t>(n.op));
    std::string s = name;
    switch (n.op) {
    case NodeChar:
        return s + byteText(n.w1);
    case NodeString: {
        const uint8_t* bytes = nodeStringBytes(block, n);
        s += "'";
        // The length comes from w2, not from a terminator, so a zero byte inside the string prints
        // as \x00.
        for (int32_t i = 0; i < n.w2; ++i) {
            uint8_t b = bytes[i];
            s += (b >= 0x20 && b < 0x7F && b != '\'' && b != '\\') ? std::string(1, char(b)) : format("\\x%02llX", b);
        }
        return s + "'";
    }
    case NodeBackref: return s + "{" + std::to_string(n.w1) + "}";
    case NodeClass: return s + (n.w1 != 0 ? "^" : "");
    case NodeCharType: return "Type" + byteText(n.w1);
    case NodeAssert: return s + byteText(n.w1);
    case NodeAlt: return s + "{" + std::to_string(n.w1) + "," + options(n.w2) + "}";
    case NodeRange: return s + byteText(n.w1) + "-" + byteText(n.w2);
    case NodeRepeat: case NodeRepeatLazy: return s + "{" + bound(n.w1) + "," + bound(n.w2) + "}";
    case NodeLookbehind: case NodeNegLookbehind:
        return s + format("{%lld,%lld,len %lld}", n.w1, n.w2, n.w3);
    case NodeLookahead: case NodeNegLookahead: case NodeCondition: case NodeGroup: case NodeAtomic:
        return s + format("{%lld,%lld}", n.w1, n.w2);
    case NodeOptionGroup: return s + format("{%lld,%lld,", n.w1, n.w2) + options(n.w3) + "}";
    case NodeCapture: return s + format("{%lld,%lld,%lld}", n.w1, n.w2, n.w3);
    case NodeGroupEnd: return s + "{" + std::to_string(n.w1) + "," + options(n.w2) + "," + std::to_string(n.w3) + "}";
    case NodeSetOptions: return s + "{" + options(n.w1) + "}";
    case NodeCodePoint: return s + format("{U+%04llX}", static_cast<uint32_t>(n.w1));
    // The negation flag is w2 here and for a script, but w3 for a code range, as compileProperty
    // stores them.
    case NodeCategory: return s + format("{0x%llx}", n.w1) + (n.w2 != 0 ? "!" : "");
    case NodeCodeRange:
        return s + format("{U+%04llX-U+%04llX}", static_cast<uint32_t>(n.w1), static_cast<uint32_t>(n.w2)) +
               (n.w3 != 0 ? "!" : "");
    case NodeScript: return s + format("{#%lld,%lld ranges}", n.w4, n.w3) + (n.w2 != 0 ? "!" : "");
    default: return s;
    }
}

// Items that carry a POSIX inversion word (word 3); property items use their own words.
bool hasInversionWord(int32_t op) { return op == NodeChar || op == NodeRange || op == NodeCharType; }

}  // namespace

std::string regexpDumpCompact(const ozmRegExpState* pState) {
    const RegExpBlock* block = regexpBlock(pState);
    int32_t count = block->header.nodeCount;
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
        const RegExpNode& n = block->nodes[i];
        if (!out.empty()) out += " | ";
        out += nodeText(block, n);
        if (n.op == NodeClass) {
            out += "[";
            // Bounded by the node count as well as w2, so an item count running past the end reads
            // no node beyond it.
            for (int32_t k = 1; k <= n.w2 && i + k < count; ++k) {
                const RegExpNode& item = block->nodes[i + k];
                if (k > 1) out += " ";
                if (hasInversionWord(item.op) && item.w3 != 0) out += "!";
                out += nodeText(block, item);
            }
            out += "]";
            // Steps over the items already printed: a class at 3 with w2 = 2 leaves i at 5, and
            // the loop goes on at 6.
            i += n.w2;
        }
    }
    return out;
}

std::string regexpDumpListing(const ozmRegExpState* pState) {
    const RegExpBlock* block = regexpBlock(pState);
    const RegExpHeader& h = block->header;
    std::string out;
    int32_t itemsLeft = 0;
    for (int32_t i = 0; i < h.nodeCount; ++i) {
        const RegExpNode& n = block->nodes[i];
        out += format("%4lld  ", i);
        if (itemsLeft > 0) {
            out += "  ";
            --itemsLeft;
            if (hasInversionWord(n.op) && n.w3 != 0) out += "!";
        }
        out += nodeText(block, n) + "\n";
        // Set after the indent test above, so the class line itself is not indented, only the w2
        // lines after it.
        if (n.op == NodeClass) itemsLeft = n.w2;
    }
    out += format("records %lld, tail literal %lld, search kind %lld", h.recordCount, h.tailLiteral, h.searchKind);
    out += ", options " + options(static_cast<int32_t>(h.options)) + "\n";
    return out;
}

}  // namespace ozm
