// ozm replace: every line of the inputs with the first match (every match with -g) of a regular
// expression replaced by a format ($& the match, $N group N, \ takes the next byte literally).
//
// Each line goes through ozmsRegExpReplace_8u. The library stops short, keeping a byte free,
// when its destination is too small, and reports how much it consumed and wrote; the command
// then grows the destination (and, when every record slot was used, the record array) and runs
// the line again, so no output is lost. The one case whose counts look complete although a
// replacement was left out is an empty match at the very end of the line (its replacement is the
// last piece and the whole subject is consumed before it): there the line runs once more with
// twice the room, and it is complete when that writes the same.
//
// The library takes no empty subject, so an empty line is searched with ozmsRegExpFind_8u, and
// a match there gives the format's text alone (every group of a match in an empty line is
// empty), found once at the start by replacing the empty match of "^" in a one-byte subject.
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "ozmbq.h"
#include "regexp_lines.h"

namespace ozmtool {

namespace {

struct Options {
    PatternSettings settings;
    bool global = false;  // -g
    std::string pattern;
    std::string format;
    std::vector<std::string> files;
    size_t maxLine = INT32_MAX;  // hidden: lets the tests reach the overlong-line path
};

// A replacement state in a vector, aligned for the pointers it holds.
class Format {
public:
    bool init(const char* text) {
        int32_t size = 0;
        ozmStatus status = ozmsRegExpReplaceGetSize(text, &size);
        if (status == ozmOk) {
            bytes_.resize(static_cast<size_t>(size) + 16);
            status = ozmsRegExpReplaceInit(text, state());
        }
        if (status != ozmOk) {
            complain(std::string("bad format: ") + statusName(status) +
                     (status == ozmErrRegExpBackref ? " ('$' takes '&' or a group number from 1)" : ""));
            return false;
        }
        return true;
    }
    ozmRegExpReplaceState* state() {
        uintptr_t at = (reinterpret_cast<uintptr_t>(bytes_.data()) + 15) & ~uintptr_t(15);
        return reinterpret_cast<ozmRegExpReplaceState*>(at);
    }

private:
    std::vector<uint8_t> bytes_;
};

class Replacer {
public:
    explicit Replacer(const Options& o) : o_(o) {}

    bool prepare() {
        if (!pattern_.compile(o_.pattern, o_.settings, o_.global ? "g" : "")) return false;
        // The format is kept in o_.format, which outlives the state that points into it.
        if (!format_.init(o_.format.c_str())) return false;
        return emptyLineText();
    }

    bool run(const std::string& path, OutBuf& out) {
        Input in(path);
        if (!in.ok()) return false;
        bool ok = true;
        LineHandlers handlers;
        handlers.onLine = [&](uint64_t number, const uint8_t* line, size_t length, bool newline) {
            if (!replaceLine(line, static_cast<int32_t>(length), out)) {
                reportError(in.name(), number);
                out.put(line, length);  // the line as it was, rather than nothing
                ok = false;
            }
            if (newline) out.put('\n');
        };
        handlers.onOverlong = [&](uint64_t number, const uint8_t* piece, size_t length, bool first, bool last,
                                  bool newline) {
            if (first) {
                complain(in.name() + ":" + std::to_string(number) + ": line longer than " +
                         std::to_string(o_.maxLine) + " bytes, copied unchanged");
                ok = false;
            }
            out.put(piece, length);
            if (last && newline) out.put('\n');
        };
        return readLines(in, o_.maxLine, handlers) && ok;
    }

private:
    // The text a match in an empty line gives: the format's text items alone.
    bool emptyLineText() {
        Pattern start;
        if (!start.compile("^", PatternSettings(), "")) return false;
        std::vector<uint8_t> dst(o_.format.size() + 2);
        std::vector<ozmRegExpFind> found(1);
        const uint8_t subject = 'x';
        int32_t srcLen = 1;
        int32_t dstLen = static_cast<int32_t>(dst.size());
        int32_t numFind = 1;
        const ozmStatus status = ozmsRegExpReplace_8u(&subject, &srcLen, dst.data(), &dstLen, found.data(), &numFind,
                                                      start.state(), format_.state());
        if (status < 0 || srcLen != 1 || dstLen < 1) {
            complain("cannot prepare the format: " + statusName(status));
            return false;
        }
        emptyLine_.assign(dst.begin(), dst.begin() + (dstLen - 1));
        return true;
    }

    // False when the line cannot be replaced (the status is kept for the message).
    bool replaceLine(const uint8_t* line, int32_t length, OutBuf& out) {
        static const uint8_t nothing = 0;
        if (length == 0) {
            ozmRegExpFind record;
            int32_t numFind = 1;
            error_ = ozmsRegExpFind_8u(&nothing, 0, pattern_.state(), &record, &numFind);
            if (error_ < 0) return false;
            if (numFind > 0) out.put(emptyLine_.data(), emptyLine_.size());
            return true;
        }
        if (found_.empty()) found_.resize(1024);  // more than a pattern's records (1000 at most)
        int64_t capacity = int64_t(length) + length / 2 + 64;
        int32_t unsureWritten = -1;  // output of the last run when it may have left out its end
        for (;;) {
            if (capacity > INT32_MAX) capacity = INT32_MAX;
            if (dst_.size() < static_cast<size_t>(capacity)) dst_.resize(static_cast<size_t>(capacity));
            int32_t srcLen = length;
            int32_t dstLen = static_cast<int32_t>(capacity);
            int32_t numFind = static_cast<int32_t>(found_.size());
            error_ = ozmsRegExpReplace_8u(line, &srcLen, dst_.data(), &dstLen, found_.data(), &numFind,
                                          pattern_.state(), format_.state());
            if (error_ < 0) return false;
            if (numFind == static_cast<int32_t>(found_.size())) {
                // Every record slot used: there may have been more matches.
                if (found_.size() >= (size_t(1) << 28)) return tooLong();
                found_.resize(found_.size() * 2);
                continue;
            }
            const bool stoppedShort = srcLen < length;
            const bool unsure = !stoppedShort && endsWithEmptyMatch(line, length, numFind) && dstLen != unsureWritten;
            if (stoppedShort || unsure) {
                if (capacity == INT32_MAX) return tooLong();
                unsureWritten = unsure ? dstLen : -1;
                capacity *= 2;
                continue;
            }
            out.put(dst_.data(), static_cast<size_t>(dstLen));
            return true;
        }
    }

    // Whether a delivered record is an empty match at the end of the line (the last match's
    // records are the last ones, at most 1000 of them).
    bool endsWithEmptyMatch(const uint8_t* line, int32_t length, int32_t numFind) const {
        for (int32_t i = numFind - 1; i >= 0 && i >= numFind - 1000; --i)
            if (found_[i].pMatch == line + length && found_[i].matchLen == 0) return true;
        return false;
    }

    bool tooLong() {
        error_ = ozmErrLength;
        return false;
    }

    void reportError(const std::string& name, uint64_t number) {
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (error_ == ozmErrMatchLimit)
            complain(where + "the match limit (" + std::to_string(pattern_.limit()) +
                     ") stopped the search (ozmErrMatchLimit); --limit N raises it; line copied unchanged");
        else if (error_ == ozmErrLength)
            complain(where + "the replaced line would be longer than 2147483646 bytes; line copied unchanged");
        else
            complain(where + "replacement failed: " + statusName(error_) + "; line copied unchanged");
    }

    const Options& o_;
    Pattern pattern_;
    Format format_;
    std::vector<uint8_t> emptyLine_;
    std::vector<ozmRegExpFind> found_;
    std::vector<uint8_t> dst_;
    ozmStatus error_ = ozmOk;
};

int runReplace(const Options& o) {
    Replacer replacer(o);
    if (!replacer.prepare()) return 2;
    std::vector<std::string> files = o.files;
    if (files.empty()) files.push_back("-");
    OutBuf out;
    bool ok = true;
    for (const std::string& path : files) ok = replacer.run(path, out) && ok;
    if (!out.flush()) return 2;
    return ok ? 0 : 2;
}

}  // namespace

void addReplace(CLI::App& app, Run& run) {
    auto o = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "replace", "Replace the first match (every match with -g) of a regular expression in each line by FORMAT");
    sub->add_flag("-g", o->global, "Replace every match, not only the first");
    sub->add_flag("-i", o->settings.ignoreCase, "Ignore case");
    sub->add_flag("-m", o->settings.multiLine, "Multi-line: ^ and $ also at inner line breaks");
    sub->add_flag("-s", o->settings.dotAll, "Let . match a line break too");
    sub->add_flag("-x", o->settings.extended, "Extended: ignore white space and # comments in the pattern");
    sub->add_flag("--bytes", o->settings.bytes, "Match bytes, not UTF-8 characters");
    sub->add_option("--limit", o->settings.limit, "Match limit (nesting budget; default 10000)")
        ->check(CLI::Range(1, INT32_MAX));
    sub->add_option("--max-line", o->maxLine, "Longest line replaced")->group("");  // hidden: tests
    sub->add_option("PATTERN", o->pattern, "The regular expression")->required();
    sub->add_option("FORMAT", o->format, "The replacement: $& the match, $1.. groups, \\ quotes the next byte")
        ->required();
    sub->add_option("FILE", o->files, "Inputs; standard input when none or \"-\"");
    sub->callback([o, &run] { run = [o] { return runReplace(*o); }; });
}

}  // namespace ozmtool
