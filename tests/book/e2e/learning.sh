#!/bin/sh
# Learning files of the olvane program end to end, one case per call, each
# in a fresh temporary directory: learning.sh OLVANE CASE [FIXTURE]
set -u
olvane=$1
fixture=${3:-}
case_name=$2
. "$(dirname "$0")/../../e2e_work.sh"

# The little-endian 32-bit words of a file from a byte offset, one a line.
words() {
  od -A n -t d4 -j "$2" -N "$3" "$1" | tr -s ' ' '\n' | grep .
}

# Fails unless the texts appear in the output in the given order, each on
# a later line than the one before.
in_order() {
  previous=0
  for text in "$@"; do
    at=$(tail -n "+$((previous + 1))" out | grep -n -F -- "$text" | head -n 1 | cut -d: -f1)
    [ -n "$at" ] || fail "\"$text\" missing or out of order"
    previous=$((previous + at))
  done
}

# A learning log with each entry's three tag lines (the players, whatever
# the game calls them, and today's date) checked and shown as "tags".
untagged() {
  today=$(date +%Y.%m.%d)
  awk -v today="$today" '
    /^\[White "[^"]*"\]$/ { if (tag != 0) bad = 1; tag = 1; next }
    /^\[Black "[^"]*"\]$/ { if (tag != 1) bad = 1; tag = 2; next }
    /^\[Date "/ { if (tag != 2 || $0 != "[Date \"" today "\"]") bad = 1; tag = 0; print "tags"; next }
    { if (tag != 0) bad = 1; print }
    END { if (bad || tag != 0) print "BAD TAGS" }' "$1"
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
  untagged position.lrn >log
  printf 'position\ntags\nsetboard rnbqkbnr/pppppppp/////PPPPPPPP/RNBQKBNR/ w KQkq\n{150 0 3300}\n' |
    cmp -s - log || fail "position.lrn: $(cat position.lrn)"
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
damaged_files)
  # A ring whose header claims 65535 records over a few bytes of text, and
  # logs of binary junk: the program searches (loading the ring) and stores
  # without a fault, and the ring is sound again afterwards.
  { printf '\377\377\000\000\005\000\000\000'; printf 'not a ring of learned positions %s' x; } \
    >position.bin
  printf '\000\001\002\377' >position.lrn
  printf '\377\376' >book.lrn
  printf 'sd 2\nponder off\ngo\nstore 0.5\nquit\n' | "$olvane" >out 2>&1 ||
    fail "exit status $?"
  grep -q -F 'learning position, wtm=0  value=50' out || fail "no store message"
  [ "$(words position.bin 0 8 | tr '\n' ' ')" = "65536 6 " ] || fail "header $(words position.bin 0 8)"
  [ "$(wc -c <position.bin)" -eq $((8 + 16 * 7)) ] || fail "position.bin is $(wc -c <position.bin) bytes"
  [ "$(words position.bin $((8 + 16 * 6)) 8 | tr '\n' ' ')" = "$((50 + 65536 + 3300 * 131072)) 402653184 " ] ||
    fail "entry $(words position.bin $((8 + 16 * 6)) 8)"
  [ "$(head -c 4 position.lrn | od -A n -t x1 | tr -d ' ')" = "000102ff" ] || fail "position.lrn rewritten"
  grep -q -F '{50 0 3300}' position.lrn || fail "no log entry"
  ;;
lost_book_line)
  # The engine plays White from a book whose line 2. Ba6 loses a bishop;
  # Black had a choice after 1. e4. After two searches out of the book the
  # game is lost, then the program ends.
  "$fixture" write . >/dev/null || fail "no fixture book"
  printf 'sd 4\nponder off\ngo\ne5\nbxa6\nNf6\nresult 0-1\nquit\n' | "$olvane" >out 2>&1 ||
    fail "exit status $?"
  in_order 'book moves {e4}' 'White(1): e4' 'book moves {Ba6}' 'White(2): Ba6' \
    'White(4):' 'LearnBook() executed' 'LearnBook() executed'
  # The result: -3 pawns on the line from Black's choice on, nothing before
  # it. Book learning at the end then finds no choice left above -0.8
  # pawns, so it changes no value, and logs the line up to the last choice.
  "$fixture" learned . | grep '^learned' >learned
  printf 'learned e4 0.0000\nlearned e5 -3.0000\nlearned c5 0.0000\nlearned Ba6 -3.0000\n' |
    cmp -s - learned || fail "learned values: $(cat learned)"
  untagged book.lrn >log
  [ "$(wc -l <log)" -eq 4 ] && [ "$(sed -n 2p log)" = ' e4 e5 Ba6 {-300 4 0}' ] &&
    grep -q '^ e4 e5 {-[0-9]* 4 0}$' log && [ "$(grep -c '^tags$' log)" -eq 2 ] ||
    fail "book.lrn: $(cat book.lrn)"
  # The next game leaves the book where the line went wrong.
  printf 'sd 4\nponder off\ngo\ne5\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  in_order 'book moves {e4}' 'White(1): e4' 'book moves {}' 'White(2):'
  grep -q 'White(2): Ba6' out && fail "the lost line was played again"
  "$fixture" learned . | grep '^learned' | cmp -s - learned || fail "the second game learned"
  ;;
learned_position_in_a_new_process)
  # 1. e4 a6 is learned as lost for White; in a new process the first search
  # of the position after 1. e4 sees it, and so does a search for the same
  # side after another one, whose table was not cleared.
  printf 'setboard rnbqkbnr/1ppppppp/p7/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -\nstore -9\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'learning position, wtm=1  value=-900' out || fail "nothing learned"
  printf 'st 1\nponder off\ne4\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  # The engine's moves (after a bell), not its prompts.
  grep -a -o 'Black(1): [a-h][^ ]*' out >moves
  [ "$(cat moves)" = 'Black(1): a6' ] || fail "the first search missed it: $(cat moves)"
  printf 'st 1\nponder off\nforce\nsetboard %s\ngo\nsetboard %s\ngo\nquit\n' \
    'rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -' \
    'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -' | "$olvane" >out 2>&1 ||
    fail "exit status $?"
  grep -a -o 'Black(1): [a-h][^ ]*' out >moves
  [ "$(wc -l <moves)" -eq 2 ] || fail "not two searches: $(cat moves)"
  [ "$(tail -n 1 moves)" = 'Black(1): a6' ] || fail "the second search missed it: $(cat moves)"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
