#!/bin/sh
# The "import" command of the olvane program, one case per call, each in a
# fresh temporary directory: import.sh OLVANE CASE
set -u
olvane=$1
case_name=$2
. "$(dirname "$0")/../../e2e_work.sh"

case $case_name in
position_round_trip)
  # Positions learned by "store", exported, and imported again into new
  # files give the same files byte for byte.
  printf 'store 1.5\nsetboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6\nstore -2\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  cp position.lrn exported.lrn && cp position.bin learned.bin || fail "no position files"
  printf 'import exported.lrn clear\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'added 2 new positions to position.bin' out || fail "no summary"
  grep -q -F '      2 total positions in position.bin' out || fail "no total"
  cmp -s position.bin learned.bin || fail "position.bin differs"
  cmp -s position.lrn exported.lrn || fail "position.lrn differs"
  ;;
analysis_lines)
  fen='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -'
  {
    echo "$fen acd 12; ce 35; pv e4 e5 Nf3;"
    echo "$fen acd 12; ce 35; pv e4 e5 Nf3"
    echo "$fen acd 12; pm e4;"
    echo "$fen ce 35; pm e4;"
    echo "$fen acd 12; ce 35; pm e5;"
  } >scores.epd
  printf 'import ./scores.epd\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  tr '\n' '|' <out >flat
  for expected in 'partial pv field|line number 2|' 'no ce field|line number 3|' \
    'no acd field|line number 4|' 'bad move in analysis input file|line number 5  pm=/e5/  wtm=1|' \
    'updated   0 book analysis scores.|processed 5 book analysis scores.|'; do
    grep -q -F -- "$expected" flat || fail "missing: $expected"
  done
  ;;
refused_names)
  : >book.lrn
  printf 'import\nimport book.lrn\nimport ./position.lrn clear\nimport nothing.here\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'usage:  import <filename> [clear]' out || fail "no usage line"
  [ "$(grep -c -F 'ERROR  you must not import either book.lrn or position.lrn' out)" -eq 2 ] ||
    fail "not refused twice"
  grep -q -F 'unable to open nothing.here for input' out || fail "no open failure"
  ;;
live_logs_under_other_names)
  # The logs the engine appends to, under another name (linked, or renamed
  # while it runs), would be read while each entry read adds one: refused,
  # and the learning files stay as they were.
  printf 'store 1.5\nsetboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6\nstore -2\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  cp position.lrn log.before && cp position.bin ring.before && cp book.lrn book.before ||
    fail "no learning files"
  ln position.lrn hard.lrn && ln -s position.lrn soft.lrn && ln book.lrn book-link.lrn ||
    fail "cannot link"
  mkfifo commands
  timeout 20 "$olvane" <commands >out 2>&1 &
  engine=$!
  exec 3>commands
  printf 'import hard.lrn\nimport soft.lrn clear\nimport book-link.lrn clear\n' >&3
  # The rename comes once the engine has its files open and has answered.
  tries=0
  until [ "$(grep -c -F 'is a learning file in use' out)" -eq 3 ]; do
    tries=$((tries + 1))
    [ $tries -le 200 ] || { exec 3>&-; wait $engine; fail "not refused three times"; }
    sleep 0.1
  done
  mv position.lrn renamed.lrn
  printf 'import renamed.lrn\nquit\n' >&3
  exec 3>&-
  wait $engine || fail "exit status $? (124: the import did not end)"
  [ "$(grep -c -F 'is a learning file in use' out)" -eq 4 ] || fail "the renamed log was imported"
  cmp -s renamed.lrn log.before || fail "position.lrn changed"
  cmp -s position.bin ring.before || fail "position.bin changed"
  cmp -s book.lrn book.before || fail "book.lrn changed"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
