// ozm hash: the library's string hashes of each input line (without its line feed) or, with
// --whole, of the whole input, printed as 8 hex digits per line. The shift and multiply-31 hashes
// stream: a piece B after a prefix A combines as H(AB) = (H(A) << |B|) ^ H(B) and
// H(AB) = H(A) * 31^|B| + H(B) (mod 2^32). The multiply-33 hash takes no start value, so its text
// is gathered up to its first zero byte (where it stops anyway) and hashed at once.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "ozmbq.h"

namespace ozmtool {
namespace {

enum class Kind { Shift, SJ2, MSCS };

uint32_t power31(uint64_t n) {
    uint32_t result = 1, base = 31;
    for (; n != 0; n >>= 1, base *= base)
        if (n & 1) result *= base;
    return result;
}

class Stream {
public:
    explicit Stream(Kind kind) : kind_(kind) {}

    bool feed(const uint8_t* p, size_t n) {
        while (n > 0) {
            // Lengths of library calls are 32-bit: long pieces go in slices.
            int32_t len = static_cast<int32_t>(n < 0x40000000u ? n : 0x40000000u);
            if (kind_ == Kind::MSCS) {
                if (!stopped_) {
                    const void* zero = memchr(p, 0, static_cast<size_t>(len));
                    size_t take = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : static_cast<size_t>(len);
                    if (pending_.size() + take > 0x7FFFFFFFu) {
                        complain("input too long for the mscs hash (2 GiB before its first zero byte)");
                        return false;
                    }
                    pending_.insert(pending_.end(), p, p + take);
                    stopped_ = zero != nullptr;
                }
            } else {
                uint32_t h = 0;
                if (kind_ == Kind::Shift) {
                    ozmsHash_8u32u(p, len, &h);
                    h_ = (len >= 32 ? 0 : h_ << len) ^ h;
                } else {
                    ozmsHashSJ2_8u32u(p, len, &h);
                    h_ = h_ * power31(static_cast<uint64_t>(len)) + h;
                }
            }
            p += len;
            n -= static_cast<size_t>(len);
        }
        return true;
    }

    uint32_t finish() {
        uint32_t h = h_;
        if (kind_ == Kind::MSCS) {
            static const uint8_t none[1] = {0};
            ozmsHashMSCS_8u32u(pending_.empty() ? none : pending_.data(), static_cast<int32_t>(pending_.size()), &h);
        }
        h_ = 0;
        pending_.clear();
        stopped_ = false;
        return h;
    }

private:
    Kind kind_;
    uint32_t h_ = 0;
    std::vector<uint8_t> pending_;
    bool stopped_ = false;
};

bool print(uint32_t h) {
    char line[16];
    int n = snprintf(line, sizeof line, "%08x\n", h);
    return writeOut(line, static_cast<size_t>(n));
}

int runHash(const std::string& path, Kind kind, bool whole) {
    Input in(path);
    if (!in.ok()) return 2;
    std::vector<uint8_t> buf(1 << 16);
    Stream stream(kind);
    bool open = false;  // a line has begun and not been printed
    for (;;) {
        size_t got = in.read(buf.data(), buf.size());
        if (!in.ok()) return 2;
        if (got == 0) break;
        const uint8_t* p = buf.data();
        const uint8_t* end = p + got;
        if (whole) {
            if (!stream.feed(p, got)) return 2;
            continue;
        }
        while (p < end) {
            const uint8_t* nl = static_cast<const uint8_t*>(memchr(p, '\n', static_cast<size_t>(end - p)));
            const uint8_t* stop = nl ? nl : end;
            if (!stream.feed(p, static_cast<size_t>(stop - p))) return 2;
            open = true;
            if (nl == nullptr) break;
            if (!print(stream.finish())) return 2;
            open = false;
            p = nl + 1;
        }
    }
    if (whole || open) {
        if (!print(stream.finish())) return 2;
    }
    return 0;
}

}  // namespace

void addHash(CLI::App& app, Run& run) {
    struct Options {
        std::string path = "-";
        std::string kind = "shift";
        bool whole = false;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "hash", "Hash each line (or --whole input) with shift (shift-xor), sj2 (x31+u) or mscs (5381, x33 xor u)");
    sub->add_option("--kind", opt->kind, "Hash family: shift, sj2 or mscs (default shift)")
        ->check(CLI::IsMember({"shift", "sj2", "mscs"}));
    sub->add_flag("--whole", opt->whole, "One hash of the whole input instead of one per line");
    sub->add_option("file", opt->path, "Input file, - for standard input (default)");
    sub->callback([&run, opt] {
        Kind kind = opt->kind == "sj2" ? Kind::SJ2 : opt->kind == "mscs" ? Kind::MSCS : Kind::Shift;
        run = [opt, kind] { return runHash(opt->path, kind, opt->whole); };
    });
}

}  // namespace ozmtool
