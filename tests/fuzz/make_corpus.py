#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora (tests/fuzz/corpus/<fuzzer>/) from the cases below.

Usage: python3 tests/fuzz/make_corpus.py
Each seed is laid out as its harness reads it (see the harness's opening comment); the patterns
are realistic ones: classes, groups, look-around, properties, quantifiers, back-references.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))

PATTERNS = [
    rb"[\w\.+-]+@[\w\.-]+\.[\w\.-]+",
    rb"[\w]+://[^/\s?#]+[^\s?#]+(?:\?[^\s#]*)?(?:#[^\s]*)?",
    rb"(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)",
    rb"^(\d{4})-(\d{2})-(\d{2})$",
    rb"colou?r",
    rb"cat|dog|bird",
    rb"(a|b)*c+?d{2,5}",
    rb"(?i)hello\s+World",
    rb"(?<=\$)\d+(?:\.\d\d)?",
    rb"(?<!foo)bar(?!baz)",
    rb"(?=.*\d)(?=.*[a-z])\w{8,}",
    rb"(\w+)\s+\1",
    rb"(?>a+)b",
    rb"(a)?(?(1)b|c)",
    rb"(?(?=x)xy|z)",
    rb"\p{Lu}\p{Ll}*",
    rb"\P{L}+",
    rb"\p{Greek}+|\p{InCyrillic}",
    rb"\p{^Nd}\pN\p{L&}\p{Any}",
    rb"[\p{Han}\p{Hiragana}]+",
    rb"[[:alpha:]][[:^digit:]]*[[:punct:]]",
    rb"[^\x00-\x1f\x7f]+",
    rb"[a-z&&[^aeiou]]",
    rb"\x{e9}|\xc3\xa9|[\x{100}-\x{17f}]",
    rb"\Qa.b*c\E+",
    rb"a{,3}b{2}c{3,}d{}",
    rb"(?m)^-- .*$",
    rb"(?s)<!--.*?-->",
    rb"(?x) a  b # comment\n c",
    rb"(?#note)x(?i:y)z",
    rb"\bword\B|\Astart|end\Z|\z\G",
    rb"\X+\C\e\t\n\r\f\a\cA\07\123",
    rb"((((((((((a))))))))))\10",
    rb".?.*?\d\d*?\s\S\w\W\D",
    rb"[]a-]",
    rb"[\^x]|[\]]",
    rb"(|a)+|()*",
    rb"a**",
    rb"(?<=ab|c)d",
    rb"\p{Co}\p{Common}\p{Coptic}\p{Inherited}",
    "é+|[éx]|(?<=é)x".encode(),
]

# (control byte, pattern, options, subject) for the find harness.
FIND = [
    (0x01, rb"[\w\.+-]+@[\w\.-]+\.[\w\.-]+", b"g", b"mail john.doe@example.org or x@y.io today"),
    (0x00, rb"(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)", b"",
     b"host 192.168.0.1 and 10.0.0.255:80"),
    (0x01, rb"[\w]+://[^/\s?#]+[^\s?#]+(?:\?[^\s#]*)?(?:#[^\s]*)?", b"g", b"see https://ex.com/a?b=c#d now"),
    (0x06, rb"(\d{4})-(\d{2})-(\d{2})", b"", b"on 2026-12-25 at noon"),
    (0x00, rb"a*", b"g", b"baaab"),
    (0x01, rb"x*", b"g", "é".encode()),
    (0x00, rb"a*?", b"g", b"aa"),
    (0x08, rb"(a|a)*b", b"", b"a" * 30 + b"cb"),
    (0x10, rb"(a)+", b"", b"a" * 30),
    (0x01, rb"\p{L}+", b"g", "Grüße, 世界! Ωmega".encode()),
    (0x01, rb"\P{Cn}", b"", "\u0800x".encode()),
    (0x00, "(?i)straße|STRASSE".encode(), b"", b"Die STRASSE"),
    (0x00, rb"^b", b"m", b"a\nb"),
    (0x01, "(?<=é)x".encode(), b"g", "éx ééx aéx".encode()),
    (0x01, "(?<!é)x".encode(), b"g", "éx ax".encode()),
    (0x00, rb"(?=.*c)ab", b"", b"abc"),
    (0x00, rb"cat|dog", b"", b"hotdog catalog"),
    (0x02, rb"(a)(b)?", b"", b"a"),
    (0x00, rb"(\w+) \1", b"g", b"the the cat sat sat"),
    (0x01, rb"[\xa9\xaa]", b"", "é".encode()),
    (0x00, rb"\xa9", b"", "é".encode()),
    (0x00, rb".??\B", b"g", b"aaa"),
    (0x00, rb"x*|b", b"g", b"b"),
    (0x00, rb"(?>a+)b|(?(1)x|y)", b"", b"aaab y"),
    (0x01, rb"\X", b"g", "e\u0301a\u0300\u0300".encode()),
    (0x00, rb"[[:^space:]x]+", b"s", b"ab \x00cd\n\xff"),
    (0x00, rb"(?i)[a-z]+\d", b"g", b"ABC1 def2 \x00GHI3"),
]

# (control byte, format, pattern, subject) for the replace harness.
REPLACE = [
    (0x00, b"x$1y", rb"(b)", b"abc"),
    (0x00, b"$&$&", rb"b", b"abc"),
    (0x01, b"X", rb"b", b"abcb"),
    (0x21, b"XY", rb"b", b"abcb"),
    (0x00, b"X$2Y", rb"(a)|(b)", b"za"),
    (0x00, b"\\$1\\\\", rb"c", b"abc"),
    (0x01, b"", rb"b", b"abc"),
    (0x01, b"<$&>", rb"a*", b"baaab"),
    (0x81, b"[$&]", rb"x*", "éa".encode()),
    (0x01, b"$3-$2-$1", rb"(\d{4})-(\d{2})-(\d{2})", b"on 2026-12-25 and 1999-01-02"),
    (0x03, b"<$1@$2>", rb"([\w.+-]+)@([\w.-]+)", b"Mail ME@Example.ORG now"),
    (0x01, b"$12$0", rb"(a)", b"aaa"),
    (0x05, b"-", rb"^", b"one\ntwo\nthree"),
    (0x09, b"$1", rb"<(.*?)>", b"<a>\n<b>"),
    (0x71, b"0123456789", rb"\w", b"abc def"),
]


def write(name, seeds):
    folder = os.path.join(HERE, "corpus", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for i, data in enumerate(seeds):
        with open(os.path.join(folder, f"seed-{i:02d}"), "wb") as f:
            f.write(data)


def main():
    compile_seeds = list(PATTERNS)
    compile_seeds += [b"(?i)abc\0" + b"", b"a.c\0smix", b"x+\0g", b"bad\0q"]
    write("regexp_compile_fuzzer", compile_seeds)
    write("regexp_find_fuzzer", [bytes([c]) + p + b"\0" + o + b"\0" + s for c, p, o, s in FIND])
    write("regexp_replace_fuzzer", [bytes([c]) + f + b"\0" + p + b"\0" + s for c, f, p, s in REPLACE])


if __name__ == "__main__":
    main()
