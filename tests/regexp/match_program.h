// Hand-built node programs for the matcher's tests: a block written node by node, so that the
// interpreter and the driver can be checked on exact programs, independently of the compiler.
#pragma once

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "ozmbq.h"
#include "regexp/program.h"

namespace ozmtest {

// Builds a node program in memory and lays it out as the byte block that the matcher takes as its
// state. The chained calls append nodes in program order or set header fields, and block() then
// writes header, nodes and string bytes one after another. Two things are settled late: close()
// fills in a group's body count, and block() fills in where each string's bytes lie. Each open()
// therefore needs its close() before block() is called.
class Program {
public:
    Program& node(int32_t op, int32_t w1 = 0, int32_t w2 = 0, int32_t w3 = 0, int32_t w4 = 0) {
        nodes_.push_back(ozm::RegExpNode{op, w1, w2, w3, w4});
        return *this;
    }
    Program& chr(int32_t c) { return node(ozm::NodeChar, c); }
    Program& str(const std::string& s) {
        // The index is taken before the node is added, so it names the string's own node; block()
        // uses it to set w4.
        strings_.emplace_back(static_cast<int32_t>(nodes_.size()), s);
        return node(ozm::NodeString, 0, static_cast<int32_t>(s.size()));
    }
    // A repeat node follows the item it repeats, so a* is chr('a').rep(0, Inf).
    Program& rep(int32_t min, int32_t max) { return node(ozm::NodeRepeat, min, max); }
    Program& lazy(int32_t min, int32_t max) { return node(ozm::NodeRepeatLazy, min, max); }
    Program& type(char letter) { return node(ozm::NodeCharType, letter); }
    Program& assertion(int32_t kind) { return node(ozm::NodeAssert, kind); }
    Program& alt(int32_t id, int32_t options = 0) { return node(ozm::NodeAlt, id, options); }
    // An opening node; close() writes its body count and the NodeGroupEnd.
    Program& open(int32_t op, int32_t id, int32_t w3 = 0) {
        open_.push_back(static_cast<int32_t>(nodes_.size()));
        return node(op, id, 0, w3);
    }
    Program& close(int32_t options = 0) {
        int32_t at = open_.back();
        open_.pop_back();
        // Counts the nodes strictly between the two ends, so it must run before the end node is
        // added: open at 0 and one chr give 2 - 0 - 1 = 1.
        nodes_[at].w2 = static_cast<int32_t>(nodes_.size()) - at - 1;
        return node(ozm::NodeGroupEnd, nodes_[at].w1, options);
    }
    Program& records(int32_t n) {
        records_ = n;
        return *this;
    }
    Program& options(uint32_t o) {
        options_ = o;
        return *this;
    }
    Program& addOptions(uint32_t o) {
        options_ |= o;
        return *this;
    }
    Program& tail(int32_t t) {
        tail_ = t;
        return *this;
    }
    Program& kind(int32_t k) {
        kind_ = k;
        return *this;
    }
    Program& limit(int32_t l) {
        limit_ = l;
        return *this;
    }
    Program& format(int32_t f) {
        format_ = f;
        return *this;
    }

    // The block, with unused node words and the working regions filled with garbage.
    std::vector<uint8_t> block() const {
        size_t pool = 0;
        for (auto& s : strings_) pool += s.second.size();
        std::vector<uint8_t> b(ozm::RegExpFixedBytes + 20 * (nodes_.size() + 1) + pool, 0xA5);
        ozm::RegExpHeader h{static_cast<uint32_t>(ozm::RegExpMagic), options_, static_cast<int32_t>(nodes_.size()),
                            records_, tail_, limit_, format_, kind_};
        memcpy(b.data(), &h, sizeof h);
        // Offsets go into a copy, so the program stays unchanged and can be extended or laid out
        // again.
        std::vector<ozm::RegExpNode> nodes = nodes_;
        size_t at = ozm::RegExpFixedBytes + 20 * nodes.size();
        for (auto& s : strings_) {
            // The offset counts from the start of the block: with two nodes the first string lies
            // at RegExpFixedBytes + 40.
            nodes[s.first].w4 = static_cast<int32_t>(at);
            memcpy(b.data() + at, s.second.data(), s.second.size());
            at += s.second.size();
        }
        if (!nodes.empty()) memcpy(b.data() + ozm::RegExpFixedBytes, nodes.data(), 20 * nodes.size());
        return b;
    }

private:
    std::vector<ozm::RegExpNode> nodes_;
    std::vector<std::pair<int32_t, std::string>> strings_;
    std::vector<int32_t> open_;
    int32_t records_ = 1;
    uint32_t options_ = 0;
    int32_t tail_ = -1;
    int32_t kind_ = 0;
    int32_t limit_ = 10000;
    int32_t format_ = 1;
};

}  // namespace ozmtest
