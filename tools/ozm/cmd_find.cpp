// ozm find: the offsets of every occurrence of a needle, overlapping ones included.
//
// Inputs of any size stream through one fixed buffer, since the library takes 32-bit lengths:
// each piece keeps the last needle length - 1 units of the one before it, so an occurrence that
// straddles two pieces is found once, in the later one. Offsets are 64-bit. --rev reads a regular
// file from its end backwards; other inputs (pipes, standard input) are read forwards and their
// offsets printed in reverse.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "ozmbq.h"

namespace ozmtool {

namespace {

struct Options {
    bool rev = false;
    bool count = false;
    bool utf16le = false;
    size_t bufferBytes = size_t(1) << 22;
    std::string needle;
    std::vector<std::string> files;
};

int32_t findFirst(const uint8_t* s, int32_t len, const uint8_t* n, int32_t nl) {
    int32_t index = -1;
    ozmsFind_8u(s, len, n, nl, &index);
    return index;
}
int32_t findFirst(const uint16_t* s, int32_t len, const uint16_t* n, int32_t nl) {
    int32_t index = -1;
    ozmsFind_16u(s, len, n, nl, &index);
    return index;
}
int32_t findLast(const uint8_t* s, int32_t len, const uint8_t* n, int32_t nl) {
    int32_t index = -1;
    ozmsFindRev_8u(s, len, n, nl, &index);
    return index;
}
int32_t findLast(const uint16_t* s, int32_t len, const uint16_t* n, int32_t nl) {
    int32_t index = -1;
    ozmsFindRev_16u(s, len, n, nl, &index);
    return index;
}

// The units of a byte buffer read from a little-endian UTF-16 file.
inline void fromLittleEndian(uint8_t*, size_t) {}
inline void fromLittleEndian(uint16_t* p, size_t count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (size_t i = 0; i < count; ++i) p[i] = static_cast<uint16_t>((p[i] >> 8) | (p[i] << 8));
#else
    (void)p;
    (void)count;
#endif
}

// UTF-8 (the command line's encoding) to UTF-16; false on malformed input.
bool utf16FromUtf8(const std::string& in, std::vector<uint16_t>& out) {
    out.clear();
    for (size_t i = 0; i < in.size();) {
        const uint8_t b = static_cast<uint8_t>(in[i]);
        uint32_t cp;
        size_t extra;
        if (b < 0x80) cp = b, extra = 0;
        else if (b >= 0xC2 && b < 0xE0) cp = b & 0x1F, extra = 1;
        else if (b >= 0xE0 && b < 0xF0) cp = b & 0x0F, extra = 2;
        else if (b >= 0xF0 && b < 0xF5) cp = b & 0x07, extra = 3;
        else return false;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= in.size()) return false;
            const uint8_t c = static_cast<uint8_t>(in[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if (cp >= 0x10000) {
            out.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<uint16_t>(cp));
        }
        i += extra + 1;
    }
    return true;
}

// Buffered standard output; the first failed write is reported once and sticks.
class Output {
public:
    void offset(const std::string& prefix, uint64_t value) {
        text_ += prefix;
        text_ += std::to_string(value);
        text_ += '\n';
        if (text_.size() >= (1u << 16)) flush();
    }
    bool flush() {
        if (ok_ && !writeOut(text_.data(), text_.size())) ok_ = false;
        text_.clear();
        return ok_;
    }

private:
    std::string text_;
    bool ok_ = true;
};

template <typename Unit>
class Finder {
public:
    Finder(const std::vector<Unit>& needle, size_t bufferBytes, Output& out)
        : needle_(needle), nl_(static_cast<int32_t>(needle.size())), out_(out) {
        // Room for at least two needles, so that every piece moves the window forwards, and
        // never more than the library's 32-bit lengths.
        size_t units = std::max<size_t>(bufferBytes / sizeof(Unit), 2 * needle.size() + 2);
        buf_.resize(std::min<size_t>(units, 0x7FFFFFF0u));
    }

    // Counts (and unless countOnly prints) the occurrences; false after a read error.
    bool forward(Input& in, const std::string& prefix, bool countOnly, std::vector<uint64_t>* collect) {
        uint64_t base = 0;  // offset of buf_[0] in the input
        size_t filled = 0;
        for (;;) {
            const size_t got = readUnits(in, buf_.data() + filled, buf_.size() - filled);
            if (got == 0) break;
            filled += got;
            if (filled < needle_.size()) continue;
            for (int32_t from = 0;;) {
                const int32_t at = findFirst(buf_.data() + from, static_cast<int32_t>(filled) - from, needle_.data(), nl_);
                if (at < 0) break;
                report(prefix, base + from + at, countOnly, collect);
                from += at + 1;
            }
            // Keep the units where an occurrence could still begin and end in the next piece.
            const size_t keep = overlap();
            memmove(buf_.data(), buf_.data() + filled - keep, keep * sizeof(Unit));
            base += filled - keep;
            filled = keep;
        }
        return in.ok();
    }

    // From the end of a seekable file back to its start.
    bool backward(FILE* f, uint64_t sizeBytes, const std::string& name, const std::string& prefix, bool countOnly) {
        uint64_t start = sizeBytes / sizeof(Unit);  // offset of buf_[0] in the file, in units
        size_t filled = 0;
        while (start > 0) {
            // The first needle - 1 units of the later piece follow the earlier piece's units.
            const size_t keep = std::min(filled, overlap());
            const size_t chunk = static_cast<size_t>(std::min<uint64_t>(buf_.size() - keep, start));
            memmove(buf_.data() + chunk, buf_.data(), keep * sizeof(Unit));
            start -= chunk;
            if (fseeko(f, static_cast<off_t>(start * sizeof(Unit)), SEEK_SET) != 0 ||
                fread(buf_.data(), sizeof(Unit), chunk, f) != chunk) {
                complain(name + ": " + (ferror(f) ? strerror(errno) : "file changed while read"));
                return false;
            }
            fromLittleEndian(buf_.data(), chunk);
            filled = chunk + keep;
            for (int32_t end = static_cast<int32_t>(filled);;) {
                const int32_t at = findLast(buf_.data(), end, needle_.data(), nl_);
                if (at < 0) break;
                report(prefix, start + at, countOnly, nullptr);
                end = at + nl_ - 1;
            }
        }
        return true;
    }

    uint64_t found() const { return found_; }

private:
    // Units shared by two neighbouring pieces (an empty needle is never found).
    size_t overlap() const { return needle_.empty() ? 0 : needle_.size() - 1; }

    size_t readUnits(Input& in, Unit* dst, size_t units) {
        const size_t got = in.read(reinterpret_cast<uint8_t*>(dst), units * sizeof(Unit)) / sizeof(Unit);
        fromLittleEndian(dst, got);
        return got;  // a last odd byte of a 16-bit input is not a unit
    }

    void report(const std::string& prefix, uint64_t offset, bool countOnly, std::vector<uint64_t>* collect) {
        ++found_;
        if (countOnly) return;
        if (collect != nullptr) collect->push_back(offset);
        else out_.offset(prefix, offset);
    }

    const std::vector<Unit>& needle_;
    const int32_t nl_;
    Output& out_;
    std::vector<Unit> buf_;
    uint64_t found_ = 0;
};

// One input; false after an error (reported).
template <typename Unit>
bool searchOne(const Options& o, const std::vector<Unit>& needle, const std::string& path, bool prefixed,
               Output& out, uint64_t& total) {
    Finder<Unit> finder(needle, o.bufferBytes, out);
    const std::string shown = path == "-" ? "(standard input)" : path;
    const std::string prefix = prefixed ? shown + ":" : std::string();
    bool ok = true;
    bool done = false;
    if (o.rev && path != "-") {
        FILE* f = fopen(path.c_str(), "rb");
        struct stat st;
        if (f != nullptr && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
            ok = finder.backward(f, static_cast<uint64_t>(st.st_size), path, prefix, o.count);
            done = true;
        }
        if (f != nullptr) fclose(f);
    }
    if (!done) {
        Input in(path);
        std::vector<uint64_t> offsets;
        ok = in.ok() && finder.forward(in, prefix, o.count, o.rev ? &offsets : nullptr);
        for (auto it = offsets.rbegin(); ok && it != offsets.rend(); ++it) out.offset(prefix, *it);
    }
    if (ok && o.count) {
        out.offset(prefix, finder.found());
    }
    total += finder.found();
    return ok;
}

template <typename Unit>
int searchAll(const Options& o, const std::vector<Unit>& needle) {
    std::vector<std::string> files = o.files;
    if (files.empty()) files.push_back("-");
    Output out;
    uint64_t total = 0;
    bool ok = true;
    for (const std::string& path : files) ok = searchOne(o, needle, path, files.size() > 1, out, total) && ok;
    if (!out.flush()) return 2;
    if (!ok) return 2;
    return total > 0 ? 0 : 1;
}

}  // namespace

void addFind(CLI::App& app, Run& run) {
    auto o = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "find", "Print the offset of every occurrence of NEEDLE, overlapping ones included, one per line");
    sub->add_flag("--rev", o->rev, "Print the offsets from the last occurrence to the first");
    sub->add_flag("--count", o->count, "Print only the number of occurrences");
    sub->add_flag("--utf16le", o->utf16le,
                  "Search UTF-16LE input for NEEDLE (given in UTF-8); offsets count 16-bit units");
    sub->add_option("--buffer-size", o->bufferBytes, "Bytes read per piece")->group("");  // hidden: tests
    sub->add_option("NEEDLE", o->needle, "The bytes to find")->required();
    sub->add_option("FILE", o->files, "Inputs; standard input when none or \"-\"");
    sub->callback([o, &run] {
        run = [o] {
            if (o->utf16le) {
                std::vector<uint16_t> needle;
                if (!utf16FromUtf8(o->needle, needle)) {
                    complain("NEEDLE is not valid UTF-8");
                    return 2;
                }
                return searchAll(*o, needle);
            }
            return searchAll(*o, std::vector<uint8_t>(o->needle.begin(), o->needle.end()));
        };
    });
}

}  // namespace ozmtool
