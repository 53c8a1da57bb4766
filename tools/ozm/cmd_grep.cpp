// ozm grep: the lines of the inputs that a regular expression matches, as grep prints them.
//
// One pattern runs through ozmsRegExpFind_8u per line. -o prints every match of a line: it runs
// the find-all replacement with an empty format, whose records hold each match's whole-match
// record first (ozmsRegExpFind_8u in find-all mode would leave those out for patterns with
// groups), and only reads the records. Several -e patterns share one multi-pattern table.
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

// Filled while the command line is parsed and only read after that. Whether args begins with the
// pattern depends on patterns being empty, which runGrep decides.
struct Options {
    PatternSettings settings;
    bool only = false;   // -o
    bool count = false;  // -c
    bool number = false; // -n
    bool which = false;  // --which
    std::vector<std::string> patterns;  // -e
    std::vector<std::string> args;      // PATTERN (without -e) and FILE...
    size_t maxLine = INT32_MAX;         // hidden: lets the tests reach the overlong-line path
};

// What a line search found, or why it could not search.
struct LineResult {
    bool matched = false;
    // Checked before matched: a failed search leaves matched false, which must not be read as "no
    // match".
    ozmStatus error = ozmOk;  // negative when the line could not be searched
    std::string errorPattern; // with several patterns: which one failed
};

// Compiles the patterns once in prepare, which must succeed before run is called for each input.
// Within run, every line goes through search, and with -o a matching line then goes to
// printMatches. matchedIds_ and lastLimit_ carry details of the latest search to whichText and
// reportError, so they are valid only until the next line. The class owns table_ through a raw
// pointer; its unique_ptr members and declared destructor leave it neither copyable nor movable,
// so the table is freed once.
class Grep {
public:
    explicit Grep(const Options& o) : o_(o) {}

    bool prepare(const std::vector<std::string>& patterns) {
        // Tests for -e itself, not for the number of patterns: a single -e also gets a table,
        // while a positional PATTERN never does.
        const bool several = !o_.patterns.empty();
        if (o_.only && patterns.size() > 1) {
            complain("-o takes one pattern");
            return false;
        }
        patterns_.resize(patterns.size());
        for (size_t i = 0; i < patterns.size(); ++i) {
            patterns_[i] = std::make_unique<Pattern>();
            if (!patterns_[i]->compile(patterns[i], o_.settings, "")) return false;
        }
        patternText_ = patterns;
        // -o needs the pattern a second time, compiled with "g", so that one replace call walks
        // through all matches of a line. patterns_[0] stays without it for the plain search.
        if (o_.only) {
            all_ = std::make_unique<Pattern>();
            if (!all_->compile(patterns[0], o_.settings, "g")) return false;
            int32_t size = 0;
            ozmsRegExpReplaceGetSize(nullptr, &size);
            // The 16 extra bytes pay for replaceState rounding the address up by at most 15. The
            // vector must not be resized after the init below, or the state would move.
            emptyFormat_.resize(static_cast<size_t>(size) + 16);
            ozmsRegExpReplaceInit(nullptr, replaceState());
        }
        if (several) {
            if (ozmsRegExpMultiInitAlloc(&table_, static_cast<uint32_t>(patterns.size())) != ozmOk) {
                complain("cannot make the pattern table");
                return false;
            }
            records_.resize(patterns.size());
            multi_.resize(patterns.size());
            // Ids start at 1, the numbers --which prints; the loop in search that bypasses the
            // table uses the same i + 1.
            for (size_t i = 0; i < patterns.size(); ++i)
                ozmsRegExpMultiAdd(patterns_[i]->state(), static_cast<uint32_t>(i + 1), table_);
        }
        return true;
    }

    ~Grep() {
        // Runs before the members are destroyed, so the compiled patterns added to the table still
        // exist while it is freed.
        if (table_ != nullptr) ozmsRegExpMultiFree(table_);
    }

    // One input; false after an error (each reported).
    bool run(const std::string& path, bool prefixed, OutBuf& out, uint64_t& matchedLines) {
        Input in(path);
        if (!in.ok()) return false;
        const std::string prefix = prefixed ? in.name() + ":" : std::string();
        uint64_t count = 0;
        bool ok = true;
        LineHandlers handlers;
        // Called for each line within the length limit. A return leaves only this line's handler;
        // a failed line sets ok to false, which makes run return false at the end.
        handlers.onLine = [&](uint64_t number, const uint8_t* line, size_t length, bool) {
            LineResult result = search(line, static_cast<int32_t>(length));
            if (result.error < 0) {
                reportError(in.name(), number, result);
                ok = false;
                return;
            }
            if (!result.matched) return;
            // Counted before anything is printed, so a line with only empty matches still counts
            // towards exit code 0 although -o prints nothing for it.
            ++count;
            // -c wins over -o, -n and --which: no line output is built.
            if (o_.count) return;
            std::string head = prefix;
            if (o_.number) head += std::to_string(number) + ":";
            if (o_.which) head += whichText() + ":";
            if (o_.only) {
                printMatches(line, static_cast<int32_t>(length), head, out, in.name(), number, ok);
                return;
            }
            out.put(head);
            out.put(line, length);
            out.put('\n');
        };
        handlers.onOverlong = [&](uint64_t number, const uint8_t*, size_t, bool first, bool, bool) {
            // Only the piece flagged as first reports, which gives one message per overlong line.
            if (!first) return;
            complain(in.name() + ":" + std::to_string(number) + ": line longer than " + std::to_string(o_.maxLine) +
                     " bytes, not searched");
            ok = false;
        };
        const bool read = readLines(in, o_.maxLine, handlers);
        // Printed even when it is 0 or when some lines failed; it then covers the lines that could
        // be searched.
        if (o_.count) out.put(prefix + std::to_string(count) + "\n");
        matchedLines += count;
        return read && ok;
    }

private:
    ozmRegExpReplaceState* replaceState() {
        // The state holds pointers: align it for them inside the byte vector.
        uintptr_t at = reinterpret_cast<uintptr_t>(emptyFormat_.data());
        // Adding 15 and clearing the low four bits rounds up to a multiple of 16: an address
        // ending in 0x09 becomes 0x18, then 0x10 in the next block. An aligned address stays as it
        // is.
        at = (at + 15) & ~uintptr_t(15);
        return reinterpret_cast<ozmRegExpReplaceState*>(at);
    }

    // Decides whether a line matches and leaves the matching pattern numbers in matchedIds_. The
    // first pattern that fails ends the search with an error, even if another one matched.
    LineResult search(const uint8_t* line, int32_t length) {
        static const uint8_t nothing = 0;
        // An empty line may come with a null pointer; the library gets a valid address instead,
        // with length 0.
        if (line == nullptr) line = &nothing;
        LineResult result;
        if (table_ == nullptr || length == 0) {
            // One pattern; and the empty line, which the multi-pattern search does not take.
            matchedIds_.clear();
            for (size_t i = 0; i < patterns_.size(); ++i) {
                ozmRegExpFind record;
                // One record is enough, since only the existence of a match matters here. The call
                // overwrites the count, so it is set anew for each pattern.
                int32_t numFind = 1;
                const ozmStatus status = ozmsRegExpFind_8u(line, length, patterns_[i]->state(), &record, &numFind);
                if (status < 0) return failed(status, i);
                if (numFind > 0) matchedIds_.push_back(static_cast<uint32_t>(i + 1));
            }
            result.matched = !matchedIds_.empty();
            return result;
        }
        // numFind is both capacity and result, so the previous line's values must be replaced
        // before each search.
        for (size_t i = 0; i < multi_.size(); ++i) {
            multi_[i].numFind = 1;
            multi_[i].pFind = &records_[i];
        }
        ozmsRegExpMultiFind_8u(line, length, multi_.data(), table_);
        matchedIds_.clear();
        for (size_t i = 0; i < multi_.size(); ++i) {
            if (multi_[i].status < 0) return failed(multi_[i].status, i);
            if (multi_[i].used == 1 && multi_[i].numFind > 0) matchedIds_.push_back(multi_[i].patternId);
        }
        result.matched = !matchedIds_.empty();
        return result;
    }

    LineResult failed(ozmStatus status, size_t patternIndex) {
        LineResult result;
        result.error = status;
        // The pattern is named only when there are several to tell apart; otherwise errorPattern
        // stays empty and reportError leaves it out.
        if (patterns_.size() > 1) result.errorPattern = patternText_[patternIndex];
        lastLimit_ = patterns_[patternIndex]->limit();
        return result;
    }

    void reportError(const std::string& name, uint64_t number, const LineResult& result) {
        std::string where = name + ":" + std::to_string(number) + ": ";
        if (!result.errorPattern.empty()) where += "pattern \"" + result.errorPattern + "\": ";
        if (result.error == ozmErrMatchLimit)
            complain(where + "the match limit (" + std::to_string(lastLimit_) +
                     ") stopped the search (ozmErrMatchLimit); --limit N raises it");
        else
            complain(where + "search failed: " + statusName(result.error));
    }

    std::string whichText() const {
        std::string text;
        // Joins the ids with commas and none in front: 1 and 3 give "1,3".
        for (uint32_t id : matchedIds_) text += (text.empty() ? "" : ",") + std::to_string(id);
        return text;
    }

    // -o: each non-empty match on its own line.
    void printMatches(const uint8_t* line, int32_t length, const std::string& head, OutBuf& out,
                      const std::string& name, uint64_t number, bool& ok) {
        if (length == 0) return;  // only an empty match fits an empty line
        // Measured once, on the first non-empty line that matched, and kept for the rest of the
        // run. The fallback to 1 keeps the step of the print loop below from being 0.
        if (recordsPerMatch_ == 0) {
            // The record count of the pattern: a single-mode search delivers all of a match's.
            std::vector<ozmRegExpFind> records(1000);
            int32_t numFind = 1000;
            ozmsRegExpFind_8u(line, length, patterns_[0]->state(), records.data(), &numFind);
            recordsPerMatch_ = numFind > 0 ? numFind : 1;
        }
        // found_ keeps its grown size from line to line, so a line with many matches does not make
        // later ones repeat the doubling.
        if (found_.size() < 1024) found_.resize(1024);
        scratch_.resize(static_cast<size_t>(length) + 1);
        for (;;) {
            int32_t srcLen = length;
            // The output is not used, only the records: room for the whole line (an empty format
            // never lengthens it) up to the largest capacity there is.
            int32_t dstLen = length < INT32_MAX ? length + 1 : INT32_MAX;
            int32_t numFind = static_cast<int32_t>(found_.size());
            const ozmStatus status = ozmsRegExpReplace_8u(line, &srcLen, scratch_.data(), &dstLen, found_.data(),
                                                          &numFind, all_->state(), replaceState());
            if (status < 0) {
                LineResult result = failed(status, 0);
                reportError(name, number, result);
                ok = false;
                return;
            }
            // A full array cannot show whether more matches exist, so 1024 records out of 1024
            // repeat the call with 2048. Nothing has been printed yet, so no match appears twice.
            // The bound keeps the size within int32_t.
            if (numFind == static_cast<int32_t>(found_.size()) && found_.size() < (size_t(1) << 30)) {
                found_.resize(found_.size() * 2);  // perhaps more matches than records: again
                continue;
            }
            // Steps from one whole-match record to the next, past the group records: with 3
            // records per match it reads 0, 3, 6.
            for (int32_t i = 0; i < numFind; i += recordsPerMatch_) {
                if (found_[i].matchLen <= 0) continue;
                out.put(head);
                out.put(found_[i].pMatch, static_cast<size_t>(found_[i].matchLen));
                out.put('\n');
            }
            return;
        }
    }

    // A reference, so the options must outlive this object; runGrep's caller holds them.
    const Options& o_;
    std::vector<std::unique_ptr<Pattern>> patterns_;
    std::vector<std::string> patternText_;
    std::unique_ptr<Pattern> all_;
    std::vector<uint8_t> emptyFormat_;
    ozmRegExpMultiState* table_ = nullptr;
    std::vector<ozmRegExpFind> records_;
    std::vector<ozmRegExpMultiFind> multi_;
    std::vector<uint32_t> matchedIds_;
    std::vector<ozmRegExpFind> found_;
    std::vector<uint8_t> scratch_;
    // 0 means not measured yet.
    int32_t recordsPerMatch_ = 0;
    int32_t lastLimit_ = 0;
};

// Returns 0 when a line matched, 1 when none did and 2 after any error, even if other lines
// matched.
int runGrep(const Options& o) {
    std::vector<std::string> patterns = o.patterns;
    std::vector<std::string> files = o.args;
    if (patterns.empty()) {
        if (files.empty()) {
            complain("grep: PATTERN is required");
            return 2;
        }
        patterns.push_back(files.front());
        files.erase(files.begin());
    }
    Grep grep(o);
    if (!grep.prepare(patterns)) return 2;
    if (files.empty()) files.push_back("-");
    OutBuf out;
    uint64_t matched = 0;
    bool ok = true;
    // run stands before && ok, so the remaining inputs are still searched after one has failed.
    for (const std::string& path : files) ok = grep.run(path, files.size() > 1, out, matched) && ok;
    if (!out.flush()) return 2;
    if (!ok) return 2;
    return matched > 0 ? 0 : 1;
}

}  // namespace

void addGrep(CLI::App& app, Run& run) {
    auto o = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "grep", "Print the lines that match a Perl-style regular expression (UTF-8 unless --bytes)");
    sub->add_flag("-i", o->settings.ignoreCase, "Ignore case");
    sub->add_flag("-m", o->settings.multiLine, "Multi-line: ^ and $ also at inner line breaks");
    sub->add_flag("-s", o->settings.dotAll, "Let . match a line break too");
    sub->add_flag("-x", o->settings.extended, "Extended: ignore white space and # comments in the pattern");
    sub->add_flag("-o", o->only, "Print each non-empty match on its own line");
    sub->add_flag("-c", o->count, "Print only the number of matching lines");
    sub->add_flag("-n", o->number, "Prefix each line with its line number");
    sub->add_flag("--bytes", o->settings.bytes, "Match bytes, not UTF-8 characters");
    sub->add_option("--limit", o->settings.limit, "Match limit (nesting budget; default 10000)")
        ->check(CLI::Range(1, INT32_MAX));
    // Without the limit to one value, a vector option would also take the words after it, and in
    // "-e foo file" the file name would become a pattern.
    sub->add_option("-e", o->patterns, "A pattern; several -e search with all of them at once")
        ->allow_extra_args(false);
    sub->add_flag("--which", o->which, "With -e: prefix each line with the numbers of the patterns that matched");
    sub->add_option("--max-line", o->maxLine, "Longest line searched")->group("");  // hidden: tests
    sub->add_option("PATTERN FILE", o->args, "The pattern (unless -e is given), then the inputs; "
                                              "standard input when none or \"-\"");
    // Parsing only stores the work in run. The copied shared_ptr keeps the options alive after
    // addGrep returns and while Grep refers to them.
    sub->callback([o, &run] { run = [o] { return runGrep(*o); }; });
}

}  // namespace ozmtool
