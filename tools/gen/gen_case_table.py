#!/usr/bin/env python3
"""Builds the library's UTF-16 case table (src/case/unicode_case_table.cpp).

The content is the one-to-one case mapping of the Unicode 2.0 BMP character data, as the library
defines it: the lowercase pairs below (ranges of code points with their lowercase start and step),
and the uppercase mapping derived from them by three rules (lowest original wins; Georgian pairs
map one way only; twelve extra uppercase-only units). The output is a three-level lookup:
1024 block starts (unit >> 6), shared 64-entry blocks of record numbers, and 32-bit records whose
bits 20/21 flag an uppercase/lowercase mapping and whose bits 22-31 hold the signed difference;
and, for the same blocks, the 16-bit amounts that the lowercase and the uppercase add.

Usage: python3 tools/gen/gen_case_table.py > src/case/unicode_case_table.cpp
"""
import sys

DATA_VERSION = "Unicode 2.0 one-to-one BMP case pairs (list and rules encoded in this script)"

# (first, last, step, first lowercase): code points first..last every `step`, each lowercased to
# first-lowercase + (cp - first).
LOWER = [
    (0x0041, 0x005A, 1, 0x0061), (0x00C0, 0x00D6, 1, 0x00E0), (0x00D8, 0x00DE, 1, 0x00F8),
    (0x0100, 0x012E, 2, 0x0101), (0x0130, 0x0130, 1, 0x0069), (0x0132, 0x0136, 2, 0x0133),
    (0x0139, 0x0147, 2, 0x013A), (0x014A, 0x0176, 2, 0x014B), (0x0178, 0x0178, 1, 0x00FF),
    (0x0179, 0x017D, 2, 0x017A), (0x0181, 0x0181, 1, 0x0253), (0x0182, 0x0184, 2, 0x0183),
    (0x0186, 0x0186, 1, 0x0254), (0x0187, 0x0187, 1, 0x0188), (0x0189, 0x018A, 1, 0x0256),
    (0x018B, 0x018B, 1, 0x018C), (0x018E, 0x018F, 1, 0x0258), (0x0190, 0x0190, 1, 0x025B),
    (0x0191, 0x0191, 1, 0x0192), (0x0193, 0x0193, 1, 0x0260), (0x0194, 0x0194, 1, 0x0263),
    (0x0196, 0x0196, 1, 0x0269), (0x0197, 0x0197, 1, 0x0268), (0x0198, 0x0198, 1, 0x0199),
    (0x019C, 0x019C, 1, 0x026F), (0x019D, 0x019D, 1, 0x0272), (0x01A0, 0x01A4, 2, 0x01A1),
    (0x01A7, 0x01A7, 1, 0x01A8), (0x01A9, 0x01A9, 1, 0x0283), (0x01AC, 0x01AC, 1, 0x01AD),
    (0x01AE, 0x01AE, 1, 0x0288), (0x01AF, 0x01AF, 1, 0x01B0), (0x01B1, 0x01B2, 1, 0x028A),
    (0x01B3, 0x01B5, 2, 0x01B4), (0x01B7, 0x01B7, 1, 0x0292), (0x01B8, 0x01B8, 1, 0x01B9),
    (0x01BC, 0x01BC, 1, 0x01BD), (0x01C4, 0x01C4, 1, 0x01C6), (0x01C5, 0x01C5, 1, 0x01C6),
    (0x01C7, 0x01C7, 1, 0x01C9), (0x01C8, 0x01C8, 1, 0x01C9), (0x01CA, 0x01CA, 1, 0x01CC),
    (0x01CB, 0x01DB, 2, 0x01CC), (0x01DE, 0x01EE, 2, 0x01DF), (0x01F1, 0x01F1, 1, 0x01F3),
    (0x01F2, 0x01F4, 2, 0x01F3), (0x01FA, 0x0216, 2, 0x01FB), (0x0386, 0x0386, 1, 0x03AC),
    (0x0388, 0x038A, 1, 0x03AD), (0x038C, 0x038C, 1, 0x03CC), (0x038E, 0x038F, 1, 0x03CD),
    (0x0391, 0x03A1, 1, 0x03B1), (0x03A3, 0x03AB, 1, 0x03C3), (0x03E2, 0x03EE, 2, 0x03E3),
    (0x0401, 0x040C, 1, 0x0451), (0x040E, 0x040F, 1, 0x045E), (0x0410, 0x042F, 1, 0x0430),
    (0x0460, 0x0480, 2, 0x0461), (0x0490, 0x04BE, 2, 0x0491), (0x04C1, 0x04C3, 2, 0x04C2),
    (0x04C7, 0x04C7, 1, 0x04C8), (0x04CB, 0x04CB, 1, 0x04CC), (0x04D0, 0x04EA, 2, 0x04D1),
    (0x04EE, 0x04F4, 2, 0x04EF), (0x04F8, 0x04F8, 1, 0x04F9), (0x0531, 0x0556, 1, 0x0561),
    (0x10A0, 0x10C5, 1, 0x10D0), (0x1E00, 0x1E94, 2, 0x1E01), (0x1EA0, 0x1EF8, 2, 0x1EA1),
    (0x1F08, 0x1F0F, 1, 0x1F00), (0x1F18, 0x1F1D, 1, 0x1F10), (0x1F28, 0x1F2F, 1, 0x1F20),
    (0x1F38, 0x1F3F, 1, 0x1F30), (0x1F48, 0x1F4D, 1, 0x1F40), (0x1F59, 0x1F5F, 2, 0x1F51),
    (0x1F68, 0x1F6F, 1, 0x1F60), (0x1F88, 0x1F8F, 1, 0x1F80), (0x1F98, 0x1F9F, 1, 0x1F90),
    (0x1FA8, 0x1FAF, 1, 0x1FA0), (0x1FB8, 0x1FB9, 1, 0x1FB0), (0x1FBA, 0x1FBB, 1, 0x1F70),
    (0x1FBC, 0x1FBC, 1, 0x1FB3), (0x1FC8, 0x1FCB, 1, 0x1F72), (0x1FCC, 0x1FCC, 1, 0x1FC3),
    (0x1FD8, 0x1FD9, 1, 0x1FD0), (0x1FDA, 0x1FDB, 1, 0x1F76), (0x1FE8, 0x1FE9, 1, 0x1FE0),
    (0x1FEA, 0x1FEB, 1, 0x1F7A), (0x1FEC, 0x1FEC, 1, 0x1FE5), (0x1FF8, 0x1FF9, 1, 0x1F78),
    (0x1FFA, 0x1FFB, 1, 0x1F7C), (0x1FFC, 0x1FFC, 1, 0x1FF3), (0x2160, 0x216F, 1, 0x2170),
    (0x24B6, 0x24CF, 1, 0x24D0), (0xFF21, 0xFF3A, 1, 0xFF41),
]

# Lowercase letters whose pair maps one way only: no uppercase.
NO_UPPER = range(0x10D0, 0x10F6)

# Units with an uppercase that are nobody's lowercase.
EXTRA_UPPER = {
    0x0131: 0x0049, 0x017F: 0x0053, 0x01C5: 0x01C4, 0x01C8: 0x01C7, 0x01CB: 0x01CA,
    0x01F2: 0x01F1, 0x03D0: 0x0392, 0x03D1: 0x0398, 0x03D5: 0x03A6, 0x03D6: 0x03A0,
    0x03F0: 0x039A, 0x03F1: 0x03A1,
}

UPPER_FLAG = 1 << 20
LOWER_FLAG = 1 << 21


def mappings():
    lower, upper = {}, {}
    for first, last, step, low in LOWER:
        for cp in range(first, last + 1, step):
            lower[cp] = low + (cp - first) // step * step
    for cp in sorted(lower):  # ascending: the lowest original wins
        upper.setdefault(lower[cp], cp)
    for cp in NO_UPPER:
        upper.pop(cp, None)
    for cp, up in EXTRA_UPPER.items():
        assert cp not in upper
        upper[cp] = up
    return lower, upper


def record(cp, lower, upper):
    flags, diffs = 0, set()
    if cp in lower:
        flags |= LOWER_FLAG
        diffs.add(lower[cp] - cp)
    if cp in upper:
        flags |= UPPER_FLAG
        diffs.add(cp - upper[cp])
    assert len(diffs) <= 1, hex(cp)
    d = diffs.pop() if diffs else 0
    assert -512 <= d <= 511, hex(cp)
    return ((d & 0x3FF) << 22) | flags


def main():
    lower, upper = mappings()
    assert len(lower) == 704 and len(upper) == 673, (len(lower), len(upper))
    records = [0]
    index = {0: 0}
    units = []
    for cp in range(0x10000):
        r = record(cp, lower, upper)
        if r not in index:
            index[r] = len(records)
            records.append(r)
        units.append(index[r])
    blocks, starts, seen = [], [], {}
    for b in range(1024):
        content = tuple(units[b * 64:(b + 1) * 64])
        if content not in seen:
            seen[content] = len(blocks) * 64
            blocks.append(content)
        starts.append(seen[content])
    out = sys.stdout
    out.write("// Generated by tools/gen/gen_case_table.py (python3 tools/gen/gen_case_table.py > "
              "src/case/unicode_case_table.cpp) from %s; do not edit.\n" % DATA_VERSION)
    out.write("// %d block starts, %d distinct 64-entry blocks, %d records.\n"
              % (len(starts), len(blocks), len(records)))
    out.write('#include "case/unicode_case_table.h"\n\nnamespace ozm {\n\n')
    out.write("const uint16_t kCaseBlockStart[1024] = {\n")
    for i in range(0, 1024, 12):
        out.write("    " + ", ".join("%d" % s for s in starts[i:i + 12]) + ",\n")
    out.write("};\n\nconst uint8_t kCaseBlocks[%d] = {\n" % (len(blocks) * 64))
    for blk in blocks:
        for i in range(0, 64, 16):
            out.write("    " + ", ".join("%d" % r for r in blk[i:i + 16]) + ",\n")
    out.write("};\n\nconst int32_t kCaseRecords[%d] = {\n" % len(records))
    for i in range(0, len(records), 6):
        out.write("    " + ", ".join("%d" % (r - (1 << 32) if r >= 1 << 31 else r)
                                      for r in records[i:i + 6]) + ",\n")
    out.write("};\n")
    # The same blocks as 16-bit amounts to add (modulo 65,536) for the lowercase and for the
    # uppercase, 0 where the unit is unmapped, for the kernels that look a whole block up at once.
    for name, flag, sign in (("kCaseLowerAdd", 1 << 21, 1), ("kCaseUpperAdd", 1 << 20, -1)):
        out.write("\nalignas(64) const uint16_t %s[%d] = {\n" % (name, len(blocks) * 64))
        for blk in blocks:
            adds = []
            for r in blk:
                rec = records[r]
                d = rec >> 22
                if d >= 512:
                    d -= 1024
                adds.append((sign * d) & 0xFFFF if rec & flag else 0)
            for i in range(0, 64, 16):
                out.write("    " + ", ".join("%d" % a for a in adds[i:i + 16]) + ",\n")
        out.write("};\n")
    out.write("\n}  // namespace ozm\n")
    sys.stderr.write("blocks %d records %d\n" % (len(blocks), len(records)))


if __name__ == "__main__":
    main()
