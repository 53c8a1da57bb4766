// ozm case: lowercase or uppercase text. Without --latin the input is UTF-8, mapped through the
// library's UTF-16 case functions and written back as UTF-8; bytes that are not valid UTF-8 pass
// through unchanged. With --latin only A-Z / a-z change, byte by byte. The input streams through
// fixed buffers; a UTF-8 sequence cut by a buffer boundary is carried to the next piece.
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "ozmbq.h"

namespace ozmtool {
namespace {

constexpr size_t kPiece = 1 << 16;

// Length of the UTF-8 sequence that starts at p[0] (n bytes available) and its code point:
// 1-4 for a valid sequence, 0 when the bytes are invalid, -1 when valid so far but cut short.
int decodeOne(const uint8_t* p, size_t n, uint32_t& cp) {
    uint8_t b = p[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int len;
    uint32_t min;
    if (b >= 0xC2 && b <= 0xDF) len = 2, min = 0x80, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) len = 3, min = 0x800, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, min = 0x10000, cp = b & 0x07;
    else return 0;
    for (int k = 1; k < len; ++k) {
        if (static_cast<size_t>(k) >= n) return -1;
        if ((p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
        // Reject overlong forms, surrogates and values above U+10FFFF as early as possible.
        if (k == 1) {
            if (len == 3 && ((b == 0xE0 && p[1] < 0xA0) || (b == 0xED && p[1] >= 0xA0))) return 0;
            if (len == 4 && ((b == 0xF0 && p[1] < 0x90) || (b == 0xF4 && p[1] >= 0x90))) return 0;
        }
    }
    return cp >= min ? len : 0;
}

void encode(const std::vector<uint16_t>& units, std::string& out) {
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);  // the decoder made a valid pair
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

class Mapper {
public:
    explicit Mapper(bool lower) : lower_(lower) {}

    // Maps the decoded units gathered so far and appends them to out as UTF-8.
    void flush(std::string& out) {
        if (units_.empty()) return;
        int32_t n = static_cast<int32_t>(units_.size());
        if (lower_)
            ozmsLowercase_16u_I(units_.data(), n);
        else
            ozmsUppercase_16u_I(units_.data(), n);
        encode(units_, out);
        units_.clear();
    }

    // Consumes bytes; returns how many bytes at the end form a cut sequence (left unconsumed).
    size_t feed(const uint8_t* p, size_t n, bool last, std::string& out) {
        size_t i = 0;
        while (i < n) {
            uint32_t cp;
            int len = decodeOne(p + i, n - i, cp);
            if (len < 0 && !last) break;
            if (len <= 0) {  // invalid, or cut short at the very end: the byte passes through
                flush(out);
                out += static_cast<char>(p[i++]);
                continue;
            }
            if (cp >= 0x10000) {
                units_.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                units_.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            } else {
                units_.push_back(static_cast<uint16_t>(cp));
            }
            i += static_cast<size_t>(len);
        }
        flush(out);
        return n - i;
    }

private:
    bool lower_;
    std::vector<uint16_t> units_;
};

int runCase(const std::string& path, bool lower, bool latin) {
    Input in(path);
    if (!in.ok()) return 2;
    std::vector<uint8_t> buf(kPiece + 4);
    Mapper mapper(lower);
    std::string out;
    size_t carried = 0;
    for (;;) {
        size_t got = in.read(buf.data() + carried, kPiece);
        if (!in.ok()) return 2;
        size_t n = carried + got;
        if (latin) {
            int32_t len = static_cast<int32_t>(n);
            if (lower)
                ozmsLowercaseLatin_8u_I(buf.data(), len);
            else
                ozmsUppercaseLatin_8u_I(buf.data(), len);
            if (!writeOut(buf.data(), n)) return 2;
        } else {
            out.clear();
            carried = mapper.feed(buf.data(), n, got == 0, out);
            if (!writeOut(out.data(), out.size())) return 2;
            for (size_t k = 0; k < carried; ++k) buf[k] = buf[n - carried + k];
        }
        if (got == 0) return 0;
    }
}

}  // namespace

void addCase(CLI::App& app, Run& run) {
    struct Options {
        std::string path = "-";
        bool lower = false, upper = false, latin = false;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "case", "Lowercase or uppercase text: UTF-8 through the UTF-16 case table, or with --latin only A-Z/a-z");
    CLI::Option* lo = sub->add_flag("--lower", opt->lower, "Map to lowercase");
    CLI::Option* up = sub->add_flag("--upper", opt->upper, "Map to uppercase");
    lo->excludes(up);
    sub->add_flag("--latin", opt->latin, "Change only the basic Latin letters, byte by byte (any encoding)");
    sub->add_option("file", opt->path, "Input file, - for standard input (default)");
    sub->callback([&run, opt] {
        if (!opt->lower && !opt->upper) throw CLI::RequiredError("--lower or --upper");
        run = [opt] { return runCase(opt->path, opt->lower, opt->latin); };
    });
}

}  // namespace ozmtool
