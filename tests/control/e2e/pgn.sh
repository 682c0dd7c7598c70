#!/bin/sh
# Games read and saved by the olvane program end to end, one case per call,
# each in a fresh temporary directory: pgn.sh OLVANE DATA_DIR CASE
set -u
olvane=$1
data=$2
case_name=$3
. "$(dirname "$0")/../../e2e_work.sh"

# The first game of a PGN file, up to the line before the next tag section.
first_game() {
  awk 'moves && /^\[/ { exit } /^[^[]/ && NF { moves = 1 } { print }' "$1"
}

mask_date() {
  sed 's/^\[Date "[0-9.]*"\]/[Date "-"]/' "$1"
}

case $case_name in
savegame_of_a_real_game)
  # A whole file: "read" takes its first game only.
  cp "$data/real_games.pgn" games.pgn
  printf 'read games.pgn\nsavegame saved.pgn\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  first_game "$data/real_games_saved.pgn" | sed '${/^$/d}' >want
  mask_date want >want.masked
  mask_date saved.pgn >got.masked
  cmp -s want.masked got.masked || fail "saved game differs: $(diff want.masked got.masked)"
  grep -q -F 'PGN save complete.' out || fail "no completion line"
  ;;
moves_typed_at_the_console)
  printf 'read\n1. e4 e5\n2. Nf3 Nc6 3. Bb5\nexit\npgn Event Club "Open"\nsavegame saved.pgn\nhistory\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F '1. e4 e5 2. Nf3 Nc6 3. Bb5 *' saved.pgn || fail "moves not saved: $(cat saved.pgn)"
  grep -q -F '[Event "Club \"Open\" "]' saved.pgn || fail "event not escaped: $(cat saved.pgn)"
  grep -q -F '  3  Bb5         ...' out || fail "history lacks the last move"
  ;;
black_to_move_setup)
  # A game read after a set-up with Black to move is saved as PGN readers
  # read it: the set-up position, then "1..." and Black's move.
  printf 'e5 Nf3 Nc6\n' >moves.pgn
  printf 'setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\nread moves.pgn\nsavegame saved.pgn\nquit\n' |
    "$olvane" >out 2>&1 || fail "exit status $?"
  grep -q -F '[FEN "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"]' saved.pgn ||
    fail "no set-up tag: $(cat saved.pgn)"
  grep -q -F '1... e5 2. Nf3 Nc6 *' saved.pgn || fail "moves not saved from Black's: $(cat saved.pgn)"
  extract=$(command -v pgn-extract || command -v /usr/games/pgn-extract || true)
  if [ -n "$extract" ]; then
    "$extract" -s saved.pgn >checked 2>errors || fail "pgn-extract failed"
    [ -s errors ] && fail "pgn-extract rejects it: $(cat errors)"
    grep -q -F 'Nc6' checked || fail "pgn-extract kept no game: $(cat checked)"
  else
    echo "pgn-extract not installed: checked by our own tests only"
  fi
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
