#!/bin/sh
# Remakes the golden LaTeX annotations of annotate_games.pgn that the
# end-to-end test compares with where TeX cannot typeset them, and typesets
# each first: annotate_games.tex (both sides) and annotate_no_player.tex (a
# player in neither name tag): make_annotate_golden.sh OLVANE (run from
# anywhere).
set -eu
olvane=$(realpath "$1")
data=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for style in a4wide bdfchess; do
  kpsewhich $style.sty >/dev/null || cp "$data/../e2e/latex/$style.sty" .
done
cp "$data/../e2e/latex/english.sty" .
for golden in annotate_games:wb annotate_no_player:nobody; do
  name=${golden%%:*}
  cp "$data/annotate_games.pgn" games.pgn
  printf 'mt 1\nsd 3\nannotatet games.pgn %s 1-999 0.5 30\nquit\n' "${golden#*:}" |
    "$olvane" >out 2>&1
  latex -interaction=nonstopmode -halt-on-error games.pgn.tex >latex.out
  cp games.pgn.tex "$data/$name.tex"
  echo "$name.tex written; it typesets to $(grep -o '[0-9]* pages*' latex.out)."
done
