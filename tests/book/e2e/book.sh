#!/bin/sh
# Books built at the olvane console and played from, one case per call, each
# in a fresh temporary directory: book.sh OLVANE DATA_DIR CASE
set -u
olvane=$1
data=$2
case_name=$3
. "$(dirname "$0")/../../e2e_work.sh"

case $case_name in
build_then_play_from_it)
  # The engine starts without a book, builds one, and its first move as
  # White and its reply as Black come from it.
  cat "$data/../../control/data/eco.pgn" "$data/match_games.pgn" >games.pgn
  printf 'book create games.pgn 16\ngo\nnew\nd4\nquit\n' | "$olvane" >out 2>&1 ||
    fail "exit status $?"
  grep -q -F 'book is disabled' out || fail "a book was there before the build"
  grep -q -F 'parsed 24492 moves (2314 games).' out || fail "no summary"
  [ -f book.bin ] || fail "no book.bin"
  ls | grep -q olvane-book- && fail "scratch directory left behind"
  [ "$(grep -c -F 'book   0.0s' out)" -eq 2 ] || fail "not two book moves"
  grep -q -F 'book moves {e4, d4, c4}' out || fail "first move not from the book"
  ;;
empty_pgn_keeps_the_book)
  cp "$data/marks.pgn" games.pgn
  : >empty.pgn
  printf 'book create games.pgn 20\nbook create empty.pgn 20\nbook create missing.pgn 20\ngo\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'ERROR - empty input PGN file' out || fail "empty PGN not reported"
  grep -q -F 'file missing.pgn does not exist.' out || fail "missing PGN not reported"
  grep -q -F 'book   0.0s     50%    e4! e5' out || fail "the first book was lost"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
