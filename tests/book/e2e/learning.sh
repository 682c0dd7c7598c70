#!/bin/sh
# Learning files of the olvane program end to end, one case per call, each
# in a fresh temporary directory: learning.sh OLVANE CASE
set -u
olvane=$1
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
  echo "FAIL: $*"
  echo "--- output"
  cat out 2>/dev/null
  exit 1
}

# The little-endian 32-bit words of a file from a byte offset, one a line.
words() {
  od -A n -t d4 -j "$2" -N "$3" "$1" | tr -s ' ' '\n' | grep .
}

tags() {
  printf '[White ""]\n[Black ""]\n[Date "%s"]\n' "$(date +%Y.%m.%d)"
}

case $case_name in
store_command)
  printf 'store 1.5\nstore 40\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'learning position, wtm=1  value=150' out || fail "no store message"
  grep -q -F 'ERROR.  -32 <= score <= 32 is an acceptable value' out || fail "no range error"
  [ -e book.lrn ] && [ ! -s book.lrn ] || fail "book.lrn is not there and empty"
  [ "$(wc -c <position.bin)" -eq 24 ] || fail "position.bin holds not one record"
  [ "$(words position.bin 0 8 | tr '\n' ' ')" = "1 0 " ] || fail "header $(words position.bin 0 8)"
  # Value 150 + 65536, draft 55 x 60, no move, an exact bound.
  [ "$(words position.bin 8 8 | tr '\n' ' ')" = "$((150 + 65536 + 3300 * 131072)) 402653184 " ] ||
    fail "entry $(words position.bin 8 8)"
  { echo position; tags
    echo 'setboard rnbqkbnr/pppppppp/////PPPPPPPP/RNBQKBNR/ w KQkq'
    echo '{150 0 3300}'; } >expected
  cmp -s position.lrn expected || fail "position.lrn: $(cat position.lrn)"
  # A second run adds to both files.
  printf 'store -2\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  [ "$(words position.bin 0 8 | tr '\n' ' ')" = "2 1 " ] || fail "header $(words position.bin 0 8)"
  [ "$(grep -c '^position$' position.lrn)" -eq 1 ] || fail "position.lrn restarted"
  grep -q -F '{-200 0 3300}' position.lrn || fail "second entry missing"
  ;;
unusable_directory)
  mkdir book.lrn position.lrn
  printf 'store 1\nquit\n' | OLVANE_BOOK_PATH=. "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'unable to open book learning file [./book.lrn].' out || fail "no book.lrn message"
  grep -q -F 'unable to open position learning file [./position.lrn].' out ||
    fail "no position.lrn message"
  # "store" turns position learning on, but without its log nothing is stored.
  grep -q -F 'learning position' out && fail "stored without the log"
  [ "$(words position.bin 0 8 | tr '\n' ' ')" = "0 -1 " ] || fail "header $(words position.bin 0 8)"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
