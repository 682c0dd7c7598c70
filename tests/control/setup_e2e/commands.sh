#!/bin/sh
# Set-up, display and position commands of the olvane program end to end,
# one case per call, each in a fresh temporary directory:
# commands.sh OLVANE CASE
set -u
olvane=$1
case_name=$2
. "$(dirname "$0")/../../e2e_work.sh"

has() {
  grep -q -F -- "$1" out || fail "\"$1\" missing"
}

case $case_name in
help_beside_program)
  # No help file here: the one installed beside the program answers.
  [ ! -e olvane.hlp ] || fail "a help file in the fresh directory"
  printf 'help hash\nhelp nosuchtopic\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  has 'hash [<size>]'
  has 'Sorry, no help available for "nosuchtopic"'
  ;;
savepos_file_read_back)
  # The saved file sets the position up again through "input", and its
  # "exit" hands reading back to standard input.
  fen='r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq'
  # Lines already waiting from standard input would come before the file's.
  (printf 'setboard %s -\nsavepos ./pos.fen\nnew\ninput ./pos.fen\n' "$fen"
    sleep 1
    printf 'savepos\nquit\n') | "$olvane" >out 2>&1 || fail "exit status $?"
  [ "$(head -n 1 pos.fen)" = "setboard $fen" ] || fail "pos.fen holds $(head -n 1 pos.fen)"
  [ "$(sed -n 2p pos.fen)" = "exit" ] || fail "pos.fen does not end with exit"
  [ "$(grep -c -F "setboard $fen" out)" -eq 1 ] || fail "the position was not read back"
  ;;
perft_and_flip)
  printf 'perft 4\nsetboard 4k3/8/8/8/8/8/8/R3K2R w KQ -\nflop\nsavepos\nperft 3\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  has 'total moves=197281  time='
  has 'setboard 3k4/8/8/8/8/8/8/R2K3R w  -'
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
