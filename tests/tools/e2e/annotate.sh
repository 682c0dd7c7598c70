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

# annotate COMMAND [SIDES [GAMES [COUNT]]]: annotates GAMES of the test data
# (annotate_games.pgn), copied to games.pgn, for SIDES (wb, both); COUNT
# ("2 games") is what the closing line reports.
annotate() {
  cp "$data/${3:-annotate_games.pgn}" games.pgn
  # One thread and a fixed depth: the same text on every run.
  printf 'mt 1\nsd 3\n%s games.pgn %s 1-999 0.5 30\nquit\n' "$1" "${2:-wb}" | "$olvane" >out 2>&1 ||
    fail "exit status $?"
  grep -q -F "annotated ${4:-2 games} into games.pgn" out || fail "no closing line: $(tail -5 out)"
}

# typeset_or_compare FILE GOLDEN: typesets FILE where TeX can typeset its
# preamble, else FILE must be GOLDEN, the text that typeset when it was
# made (make_annotate_golden.sh). Whether TeX can is tried, not assumed: a
# one-line document with FILE's preamble must compile first, as TeX may lack
# a package or a font that FILE needs.
typeset_or_compare() {
  # The stand-ins only fill in what TeX Live lacks.
  for style in a4wide bdfchess; do
    kpsewhich $style.sty >/dev/null 2>&1 || cp "$here/latex/$style.sty" .
  done
  cp "$here/latex/english.sty" .
  sed -n '1,/\\begin{document}/p' "$1" >probe.tex
  printf 'probe\n\\end{document}\n' >>probe.tex
  if ! command -v latex >/dev/null 2>&1 ||
    ! latex -interaction=nonstopmode -halt-on-error probe.tex >probe.out 2>&1; then
    cmp -s "$2" "$1" || fail "differs from the golden file: $(diff "$2" "$1" | head)"
    echo "PASS: $case_name (golden file)"
    exit 0
  fi
  latex -interaction=nonstopmode -halt-on-error "$1" >latex.out 2>&1 ||
    fail "latex: $(grep -A4 '^!' latex.out)"
  grep -q "Output written on ${1%.tex}.dvi" latex.out || fail "no document written"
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
  typeset_or_compare games.pgn.tex "$data/annotate_games.tex"
  ;;
latex_without_a_matching_player)
  annotate annotatet nobody annotate_games.pgn "1 game"
  grep -q -F "Player name doesn't match any PGN name tag, retry" out || fail "no message"
  typeset_or_compare games.pgn.tex "$data/annotate_no_player.tex"
  ;;
fen_games_replay_in_chess_js)
  # chess.js from the match runner's cache (see the shared match tool).
  skip_without node
  modules=${MATCH_DEPS:-$HOME/.cache/olvane-match}/node_modules
  [ -f "$modules/chess.js/package.json" ] || { echo "SKIP: $case_name needs chess.js"; exit 0; }
  annotate annotate wb annotate_fen_games.pgn
  NODE_PATH=$modules node "$here/replay_main_lines.cjs" games.pgn games.pgn.can >replay.out 2>&1 ||
    fail "$(cat replay.out)"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
