#!/bin/sh
# Real games annotated by the olvane program and checked by programs we did
# not write, one case per call in a fresh temporary directory:
# annotate.sh OLVANE DATA_DIR CASE. A case whose checker is not installed
# is skipped.
set -u
olvane=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$2
case_name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
  echo "FAIL: $*"
  exit 1
}

skip_without() {
  command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $case_name needs $1"; exit 0; }
}

annotate() {
  cp "$data/annotate_games.pgn" games.pgn
  # One thread and a fixed depth: the same text on every run.
  printf 'mt 1\nsd 3\n%s games.pgn wb 1-999 0.5 30\nquit\n' "$1" | "$olvane" >out 2>&1 ||
    fail "exit status $?"
  grep -q -F 'annotated 2 games into games.pgn' out || fail "no closing line: $(tail -5 out)"
}

PATH=$PATH:/usr/games
case $case_name in
text_read_by_pgn_extract)
  skip_without pgn-extract
  annotate annotate
  # Main lines only: no comments, NAGs or variations, one line per game.
  main_line() { pgn-extract -s -C -N -V --notags -w 10000 "$1" 2>"$2"; }
  main_line games.pgn in.err >want || fail "pgn-extract refused the input"
  main_line games.pgn.can out.err >got || fail "pgn-extract refused the output"
  [ -s out.err ] && fail "pgn-extract reported: $(cat out.err)"
  [ "$(grep -c . want)" -eq 2 ] || fail "expected two games: $(cat want)"
  cmp -s want got || fail "main lines differ: $(diff want got)"
  # The variations are games of their own too: pgn-extract checks each move.
  pgn-extract -s games.pgn.can >/dev/null 2>err || fail "pgn-extract failed"
  [ -s err ] && fail "pgn-extract reported: $(cat err)"
  ;;
html_passes_tidy)
  skip_without tidy
  annotate annotateh
  tidy -q -e games.pgn.html >tidy.out 2>&1
  status=$?
  [ $status -lt 2 ] || fail "tidy found errors: $(cat tidy.out)"
  ;;
latex_compiles)
  annotate annotatet
  if ! command -v latex >/dev/null 2>&1 || ! kpsewhich chess.sty >/dev/null 2>&1; then
    # Without TeX the text must be the one that compiled (make_annotate_golden.sh).
    cmp -s "$data/annotate_games.tex" games.pgn.tex ||
      fail "differs from the golden file: $(diff "$data/annotate_games.tex" games.pgn.tex | head)"
    echo "PASS: $case_name (golden file)"
    exit 0
  fi
  # The stand-ins only fill in what TeX Live lacks.
  for style in a4wide bdfchess; do
    kpsewhich $style.sty >/dev/null || cp "$here/latex/$style.sty" .
  done
  cp "$here/latex/english.sty" .
  latex -interaction=nonstopmode -halt-on-error games.pgn.tex >latex.out 2>&1 ||
    fail "latex: $(grep -A4 '^!' latex.out)"
  grep -q 'Output written on games.pgn.dvi' latex.out || fail "no document written"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
