// ozm split: print the segments of files (or standard input) between delimiter bytes, one per
// output line. Input streams through a fixed buffer; a segment cut by the buffer's end is carried
// to the next read, and one longer than the whole buffer is printed in pieces as it arrives.
// As with the library's split, a final delimiter does not start an empty segment.
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "ozmbq.h"

namespace ozmtool {

namespace {

constexpr size_t kBufferBytes = 1 << 16;

// One byte, or one of the escapes \n, \t, \r, \0 and \\.
bool parseDelimiter(const std::string& text, uint8_t& delim) {
    if (text.size() == 1) {
        delim = static_cast<uint8_t>(text[0]);
        return true;
    }
    if (text.size() != 2 || text[0] != '\\') return false;
    switch (text[1]) {
        case 'n': delim = '\n'; return true;
        case 't': delim = '\t'; return true;
        case 'r': delim = '\r'; return true;
        case '0': delim = 0; return true;
        case '\\': delim = '\\'; return true;
        default: return false;
    }
}

class Splitter {
public:
    explicit Splitter(uint8_t delim) : delim_(delim), buffer_(kBufferBytes), segment_(kBufferBytes) {}

    // Splits one input; false on a read or write error. Adds the segments printed to *count.
    bool run(Input& input, uint64_t* count) {
        size_t pending = 0;     // bytes of an unfinished segment at the start of buffer_
        bool openLine = false;  // part of the current segment has been printed already
        for (;;) {
            const size_t got = input.read(buffer_.data() + pending, kBufferBytes - pending);
            if (!input.ok()) return false;
            const bool atEnd = got == 0;
            const size_t have = pending + got;
            size_t position = 0;
            while (position < have) {
                // One slot per call, as large as the rest of the buffer: never truncated, and the
                // slot's length tells how far the segment reaches.
                uint8_t* slot = segment_.data();
                int32_t segmentLen = static_cast<int32_t>(have - position);
                int32_t numSegments = 1;
                const ozmStatus status = ozmsSplitC_8u_D2L(buffer_.data() + position, segmentLen, delim_, &slot,
                                                           &segmentLen, &numSegments);
                if (status < 0) {
                    complain(input.name() + ": split failed with status " + std::to_string(status));
                    return false;
                }
                const size_t end = position + static_cast<size_t>(segmentLen);
                if (end == have && !atEnd) {
                    // No delimiter before the buffer's end: carry the segment to the next read,
                    // or print what there is when it fills the whole buffer.
                    if (position == 0 && have == kBufferBytes) {
                        if (!writeOut(segment_.data(), segmentLen)) return false;
                        openLine = true;
                        position = have;
                    }
                    break;
                }
                if (!writeOut(segment_.data(), segmentLen) || !writeOut("\n", 1)) return false;
                openLine = false;
                ++*count;
                position = end + 1;  // past the delimiter (or past the end of the input)
            }
            if (atEnd) break;
            pending = position < have ? have - position : 0;
            memmove(buffer_.data(), buffer_.data() + position, pending);
        }
        if (openLine) {
            if (!writeOut("\n", 1)) return false;
            ++*count;
        }
        return true;
    }

private:
    uint8_t delim_;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> segment_;
};

}  // namespace

void addSplit(CLI::App& app, Run& run) {
    CLI::App* sub = app.add_subcommand(
        "split", "Print the segments between delimiter bytes, one per line (exit 1 when there are none)");
    auto delimiter = std::make_shared<std::string>();
    auto files = std::make_shared<std::vector<std::string>>();
    sub->add_option("-d,--delimiter", *delimiter, "The delimiter: one byte, or \\n, \\t, \\r, \\0, \\\\")->required();
    sub->add_option("FILE", *files, "Files to split; '-' or none for standard input");
    sub->callback([&run, delimiter, files] {
        run = [delimiter, files] {
            uint8_t delim = 0;
            if (!parseDelimiter(*delimiter, delim)) {
                complain("split: the delimiter must be one byte or one of \\n \\t \\r \\0 \\\\, not '" + *delimiter +
                         "'");
                return 2;
            }
            std::vector<std::string> names = files->empty() ? std::vector<std::string>{"-"} : *files;
            Splitter splitter(delim);
            uint64_t count = 0;
            bool failed = false;
            for (const std::string& name : names) {
                Input input(name);
                if (!input.ok() || !splitter.run(input, &count)) failed = true;
            }
            if (failed) return 2;
            return count > 0 ? 0 : 1;
        };
    });
}

}  // namespace ozmtool
