#!/bin/sh
# Personality files and special players through the olvane program, one
# case per call, each in a fresh temporary directory:
# personality.sh OLVANE CASE
set -u
olvane=$1
case_name=$2
. "$(dirname "$0")/../../e2e_work.sh"

# 128 values of five characters: more than a command line holds.
long_row() {
  i=0
  row="evaluation 106"
  while [ $i -lt 128 ]; do
    row="$row -9$(printf '%03d' $i)"
    i=$((i + 1))
  done
  echo "$row"
}

case $case_name in
default_long_row)
  # olvane.cpf at start-up, with a row too long for a command line.
  long_row >olvane.cpf
  printf 'evaluation 1 123\n' >>olvane.cpf
  printf 'evaluation list\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'line longer' out && fail "the long row was refused"
  grep -q -F 'pawn value                           123' out || fail "row 1 not loaded"
  grep -q -F -- '-9000 -9001' out || fail "row 106 not loaded"
  grep -q -F -- '-9127' out || fail "row 106 not loaded whole"
  ;;
save_and_load)
  # Saved, changed, loaded: the saved value is back, the save is complete.
  printf 'evaluation 2 310\npersonality save mine\nevaluation 2 999\npersonality load mine.cpf\nevaluation list\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'knight value                         310' out || fail "row 2 not restored"
  [ "$(grep -c '^evaluation' mine.cpf)" -eq 86 ] || fail "mine.cpf does not hold every row"
  ;;
special_player)
  # The rc file lists him; his personality file writes nothing.
  printf 'evaluation 5 950\n!touch ran\npersonality save written\n' >kim.cpf
  printf 'list SP +kim personality kim\n' >olvane.rc
  printf 'name Kim\nevaluation list\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F 'playing a special player!' out || fail "not seen as a special player"
  grep -q -F 'queen value                          950' out || fail "his personality not loaded"
  [ ! -e ran ] || fail "his personality ran a shell command"
  [ ! -e written.cpf ] || fail "his personality wrote a file"
  ;;
special_player_odd_path)
  # His personality directory holds a ';', which splits a command line.
  mkdir "odd;dir"
  printf 'evaluation 5 950\n' >"odd;dir/kim.cpf"
  printf 'perspath %s\nlist SP +kim personality kim\nname kim\nevaluation list\nquit\n' \
    "$work/odd;dir" | "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F "Loading personality file $work/odd;dir/kim.cpf" out || fail "not loaded from his path"
  grep -q -F 'queen value                          950' out || fail "his personality not loaded"
  ;;
piece_value_mid_game)
  # White is a pawn up when the pawn value changes; a move of each side
  # follows (Black's typed, White's the engine's), each checked for
  # consistency by the game. Force mode is an interface's.
  printf 'xboard\nsd 2\nforce\ne4\nd5\nexd5\nevaluation 1 120\nNf6\nevaluation 1 130\ngo\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  if grep -q -F 'moves are not played yet' out; then
    echo "SKIP: the game loop does not play moves in this build"
    exit 0
  fi
  grep -q -F 'is wrong' out && fail "the consistency check failed"
  grep -q -F 'called from Main' out && fail "the consistency check ended the game"
  [ "$(wc -c <game.001)" -eq 50 ] || fail "the game did not go on: $(cat game.001)"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
