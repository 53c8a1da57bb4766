// ozm trim: removes the units of a set from the start, the end or both ends of every line of the
// inputs. Lines stream through a fixed piece buffer; only a line still being read is held, and a
// long one is written out as soon as its leading run is trimmed, keeping back only the run of
// set members at its end (which the next piece may or may not continue).
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "ozmbq.h"

namespace ozmtool {

namespace {

// The set as bytes, with the escapes \t \n \r \\ and \xHH so that blanks can be typed.
bool parseSet(const std::string& text, std::vector<uint8_t>& set) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            set.push_back(static_cast<uint8_t>(c));
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case 't': set.push_back('\t'); break;
            case 'n': set.push_back('\n'); break;
            case 'r': set.push_back('\r'); break;
            case '\\': set.push_back('\\'); break;
            case 'x': {
                if (i + 2 >= text.size() || !isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                    !isxdigit(static_cast<unsigned char>(text[i + 2])))
                    return false;
                unsigned long value = strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16);
                set.push_back(static_cast<uint8_t>(value));
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

using TrimFn = ozmStatus(OZM_STDCALL*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t*);

class LineTrimmer {
public:
    LineTrimmer(std::vector<uint8_t> set, bool start, bool end) : set_(std::move(set)), start_(start), end_(end) {}

    // Feeds one piece of input; false on a write error or a line too long to hold.
    bool feed(const uint8_t* data, size_t size) {
        while (size > 0) {
            const uint8_t* newline = static_cast<const uint8_t*>(memchr(data, '\n', size));
            size_t take = newline ? static_cast<size_t>(newline - data) : size;
            line_.insert(line_.end(), data, data + take);
            if (newline == nullptr) return line_.size() < flushAt_ || flushLongLine();
            if (!finishLine(true)) return false;
            data += take + 1;
            size -= take + 1;
        }
        return true;
    }

    // Ends the input: a last line without a newline is trimmed like the others.
    bool finish() { return line_.empty() && !midLine_ ? true : finishLine(false); }

private:
    static constexpr size_t kHoldLimit = 1 << 20;

    // Trims line_ in place at the chosen ends.
    void trimLine(bool start, bool end) {
        if ((!start && !end) || set_.empty() || line_.empty()) return;
        TrimFn fn = start && end ? ozmsTrimCAny_8u : start ? ozmsTrimStartCAny_8u : ozmsTrimEndCAny_8u;
        scratch_.resize(line_.size());
        int32_t keptLen = 0;
        if (fn(line_.data(), static_cast<int32_t>(line_.size()), set_.data(), static_cast<int32_t>(set_.size()),
               scratch_.data(), &keptLen) != ozmOk)
            return;
        scratch_.resize(static_cast<size_t>(keptLen));
        line_.swap(scratch_);
    }

    bool finishLine(bool newline) {
        trimLine(start_ && !midLine_, end_);
        if (newline) line_.push_back('\n');
        bool ok = writeOut(line_.data(), line_.size());
        line_.clear();
        midLine_ = false;
        flushAt_ = kHoldLimit;
        return ok;
    }

    // A line longer than the hold limit: trim its start once, write what cannot be trailing,
    // and keep the run of members at its end.
    bool flushLongLine() {
        if (line_.size() > 0x40000000) {
            complain("line too long to trim");
            return false;
        }
        if (start_ && !midLine_) {
            trimLine(true, false);
            if (line_.empty()) return true;  // still inside the leading run
        }
        midLine_ = true;
        std::vector<uint8_t> whole = line_;
        trimLine(false, end_);
        size_t keep = line_.size();
        line_.swap(whole);
        bool ok = writeOut(line_.data(), keep);
        line_.erase(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>(keep));
        // A long run of members stays held; waiting for it to double keeps the work linear.
        flushAt_ = line_.size() < kHoldLimit / 2 ? kHoldLimit : 2 * line_.size();
        return ok;
    }

    std::vector<uint8_t> set_;
    bool start_, end_;
    std::vector<uint8_t> line_;
    std::vector<uint8_t> scratch_;
    bool midLine_ = false;  // part of the current line has been written
    size_t flushAt_ = kHoldLimit;
};

}  // namespace

void addTrim(CLI::App& app, Run& run) {
    struct Options {
        std::string set;
        std::vector<std::string> files;
        bool start = false, end = false;
    };
    auto opts = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "trim", "Remove the bytes of SET from both ends of every line (or from its start or its end only)");
    sub->add_option("SET", opts->set, "the bytes to remove, as a string; escapes \\t \\n \\r \\\\ \\xHH")->required();
    sub->add_option("FILE", opts->files, "input files; standard input when none or \"-\"");
    CLI::Option* startFlag = sub->add_flag("-s,--start", opts->start, "trim the start of each line only");
    sub->add_flag("-e,--end", opts->end, "trim the end of each line only")->excludes(startFlag);
    sub->callback([&run, opts] {
        run = [opts] {
            std::vector<uint8_t> bytes;
            if (!parseSet(opts->set, bytes)) {
                complain("bad escape in the set: " + opts->set);
                return 2;
            }
            const bool both = !opts->start && !opts->end;
            LineTrimmer trimmer(std::move(bytes), both || opts->start, both || opts->end);
            std::vector<std::string> names = opts->files.empty() ? std::vector<std::string>{"-"} : opts->files;
            std::vector<uint8_t> piece(1 << 16);
            int code = 0;
            for (const std::string& name : names) {
                Input input(name);
                for (size_t got; input.ok() && (got = input.read(piece.data(), piece.size())) > 0;)
                    if (!trimmer.feed(piece.data(), got)) return 2;
                // Each file ends its last line, as it does for grep.
                if (!trimmer.finish()) return 2;
                if (!input.ok()) code = 2;
            }
            return code;
        };
    });
}

}  // namespace ozmtool
