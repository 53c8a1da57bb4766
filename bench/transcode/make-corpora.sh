#!/bin/sh
# Builds the text corpora of bench_utf from text that Debian ships, into DIR (default
# build/corpora): ascii.txt (package changelogs, ASCII lines only), french.txt, russian.txt,
# japanese.txt, chinese.txt (translated manual pages, markup lines dropped) and emoji.txt (the
# Unicode emoji test data). Each is at most 1 MiB of well-formed UTF-8. Missing packages are
# installed with apt-get when run as root; a corpus whose source is missing is skipped.
#   usage: bash bench/transcode/make-corpora.sh [DIR]
set -eu
out=${1:-build/corpora}
mkdir -p "$out"
limit=1048576

if [ "$(id -u)" = 0 ]; then
  missing=""
  for p in manpages-fr manpages-ru manpages-ja manpages-zh unicode-data; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing || true
  fi
fi

# finish NAME: cut the text on stdin to the size limit and drop the character that cut left
# incomplete, so that the corpus is well-formed UTF-8.
finish() {
  head -c "$limit" | { iconv -c -f UTF-8 -t UTF-8 2>/dev/null || true; } > "$out/$1.txt"
  if [ -s "$out/$1.txt" ]; then
    echo "$out/$1.txt: $(wc -c < "$out/$1.txt") bytes"
  else
    rm -f "$out/$1.txt"
    echo "$1: no source text, skipped"
  fi
}

# Manual pages of one language, without their roff request and comment lines.
pages() {
  for f in /usr/share/man/"$1"/man*/*.gz; do
    [ -e "$f" ] && zcat "$f" 2>/dev/null
  done | grep -v '^[.'\'']' || true
}

for f in /usr/share/doc/*/changelog.Debian.gz; do
  [ -e "$f" ] && zcat "$f" 2>/dev/null
done | LC_ALL=C grep -a -v "$(printf '[\200-\377]')" | finish ascii || true
pages fr | finish french
pages ru | finish russian
pages ja | finish japanese
pages zh_CN | finish chinese
{ cat /usr/share/unicode/emoji/emoji-test.txt /usr/share/unicode/emoji/emoji-zwj-sequences.txt 2>/dev/null || true; } \
  | tr -s ' ' | finish emoji
