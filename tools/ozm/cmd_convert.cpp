// ozm convert: UTF-8, UTF-16LE and UTF-16BE into one another, streamed through fixed buffers.
//
// Each input is read in pieces. A piece's last UTF-8 sequence or UTF-16 unit, or its last high
// surrogate, may continue in the next piece; it is held back and converted with that piece, so a
// stream converts exactly as the whole input would in one call. Conversions between UTF-8 and
// UTF-16 take one step; UTF-8 to UTF-8 goes through UTF-16, and UTF-16 to UTF-16 through UTF-8,
// so the text always comes out as the library's conversion rules read it.
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "ozmbq.h"

namespace ozmtool {

namespace {

using Sink = std::function<bool(const uint8_t*, size_t)>;

// Bytes at the end of a UTF-8 piece to hold back: a lead byte whose sequence would run past the
// end. Only the last lead byte matters (an earlier one is cut off by it in any case), and no
// sequence is longer than 6 bytes, so the last 5 bytes tell.
size_t utf8HoldBack(const uint8_t* p, size_t n) {
    for (size_t back = 1; back <= 5 && back <= n; ++back) {
        const uint8_t b = p[n - back];
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte
        if (b < 0xC0 || b > 0xFD) return 0;
        const size_t length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : b < 0xFC ? 5 : 6;
        return length > back ? back : 0;
    }
    return 0;
}

// One conversion step from UTF-8 to UTF-16 or back, fed with pieces of its input.
class Stage {
public:
    Stage(bool fromUtf8, bool bigEndian, size_t pieceBytes, Sink sink)
        : fromUtf8_(fromUtf8), bigEndian_(bigEndian), sink_(std::move(sink)) {
        pending_.reserve(pieceBytes + 8);
        units_.reserve(pieceBytes / 2 + 4);
        // Room for at least one character of output (2 units, 4 bytes) whatever the piece size.
        out8_.resize(pieceBytes < 64 ? 64 : pieceBytes);
        out16_.resize(out8_.size() / 2);
    }

    // Converts what it can of `data` after what was held back; false when the sink failed.
    bool push(const uint8_t* data, size_t n) {
        pending_.insert(pending_.end(), data, data + n);
        return convert(false);
    }
    // Converts the rest at the end of the input. `oddByte` reports a UTF-16 input that ended
    // inside a unit (that byte is dropped).
    bool finish(bool& oddByte) {
        oddByte = !fromUtf8_ && pending_.size() % 2 != 0;
        bool ok = convert(true);
        pending_.clear();
        return ok;
    }

private:
    bool convert(bool last) {
        return fromUtf8_ ? convertUtf8(last) : convertUtf16(last);
    }

    bool convertUtf8(bool last) {
        const size_t n = pending_.size() - (last ? 0 : utf8HoldBack(pending_.data(), pending_.size()));
        size_t done = 0;
        while (done < n) {
            uint32_t srcLen = static_cast<uint32_t>(n - done), dstLen = static_cast<uint32_t>(out16_.size());
            ozmsConvertUTF_8u16u(pending_.data() + done, &srcLen, out16_.data(), &dstLen, bigEndian_);
            if (!sink_(reinterpret_cast<const uint8_t*>(out16_.data()), dstLen * 2u)) return false;
            done += srcLen;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
        return true;
    }

    bool convertUtf16(bool last) {
        size_t count = pending_.size() / 2;
        units_.resize(count);
        if (count != 0) memcpy(units_.data(), pending_.data(), count * 2);
        if (!last && count != 0) {
            uint16_t u = units_[count - 1];
            if (bigEndian_) u = static_cast<uint16_t>((u << 8) | (u >> 8));
            if (u >= 0xD800 && u <= 0xDBFF) --count;  // may pair with the next piece's first unit
        }
        size_t done = 0;
        while (done < count) {
            uint32_t srcLen = static_cast<uint32_t>(count - done), dstLen = static_cast<uint32_t>(out8_.size());
            ozmsConvertUTF_16u8u(units_.data() + done, &srcLen, out8_.data(), &dstLen, bigEndian_);
            if (!sink_(out8_.data(), dstLen)) return false;
            done += srcLen;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done * 2));
        if (last) pending_.clear();
        return true;
    }

    bool fromUtf8_;
    bool bigEndian_;
    Sink sink_;
    std::vector<uint8_t> pending_;
    std::vector<uint16_t> units_;
    std::vector<uint8_t> out8_;
    std::vector<uint16_t> out16_;
};

struct ConvertOptions {
    std::string from, to;
    std::vector<std::string> files;
    size_t bufferSize = 65536;
};

int convertAll(const ConvertOptions& o) {
    const bool fromUtf8 = o.from == "utf8", toUtf8 = o.to == "utf8";
    const Sink toStdout = [](const uint8_t* p, size_t n) { return n == 0 || writeOut(p, n); };
    // The stage that writes the output, and in front of it the one that reads the input when
    // both sides have the same width.
    std::unique_ptr<Stage> second;
    std::unique_ptr<Stage> first;
    if (fromUtf8 != toUtf8) {
        first.reset(new Stage(fromUtf8, (fromUtf8 ? o.to : o.from) == "utf16be", o.bufferSize, toStdout));
    } else {
        second.reset(new Stage(!fromUtf8, !toUtf8 && o.to == "utf16be", o.bufferSize, toStdout));
        Stage* next = second.get();
        first.reset(new Stage(fromUtf8, !fromUtf8 && o.from == "utf16be", o.bufferSize,
                              [next](const uint8_t* p, size_t n) { return next->push(p, n); }));
    }
    std::vector<std::string> files = o.files;
    if (files.empty()) files.push_back("-");
    std::vector<uint8_t> piece(o.bufferSize);
    int code = 0;
    for (const std::string& path : files) {
        Input in(path);
        if (!in.ok()) {
            code = 2;
            continue;
        }
        for (size_t got; (got = in.read(piece.data(), piece.size())) != 0;) {
            if (!first->push(piece.data(), got)) return 2;
        }
        bool oddByte = false, ignored = false;
        if (!first->finish(oddByte) || (second && !second->finish(ignored))) return 2;
        if (!in.ok()) code = 2;
        if (oddByte) {
            complain(in.name() + ": odd number of bytes in UTF-16 input, the last byte is dropped");
            code = 2;
        }
    }
    return code;
}

}  // namespace

void addConvert(CLI::App& app, Run& run) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* sub = app.add_subcommand("convert", "Convert text between UTF-8, UTF-16LE and UTF-16BE");
    sub->footer(
        "Uses ozmsConvertUTF_8u16u and ozmsConvertUTF_16u8u. Malformed input is converted by the\n"
        "library's substitution rules, never rejected: a bad UTF-8 byte becomes U+0080-U+00FF, an\n"
        "unpaired surrogate its own 3-byte form. Converting to the same encoding decodes and\n"
        "encodes again by those rules.");
    const std::vector<std::string> encodings = {"utf8", "utf16le", "utf16be"};
    sub->add_option("--from", options->from, "Encoding of the input")->required()->check(CLI::IsMember(encodings));
    sub->add_option("--to", options->to, "Encoding of the output")->required()->check(CLI::IsMember(encodings));
    sub->add_option("FILE", options->files, "Input files (default or \"-\": standard input), each converted on its own");
    // Piece size of the reads, for the tests that cut sequences at every boundary.
    sub->add_option("--buffer-size", options->bufferSize)->check(CLI::Range(size_t(1), size_t(1) << 30))->group("");
    sub->callback([&run, options] { run = [options] { return convertAll(*options); }; });
}

}  // namespace ozmtool
