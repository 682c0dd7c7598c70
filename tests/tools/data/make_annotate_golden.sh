#!/bin/sh
# Remakes annotate_games.tex, the LaTeX annotation of annotate_games.pgn that
# the end-to-end test compares with where TeX is not installed, and
# typesets it first: make_annotate_golden.sh OLVANE (run from anywhere).
set -eu
olvane=$(realpath "$1")
data=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$data/annotate_games.pgn" games.pgn
printf 'mt 1\nsd 3\nannotatet games.pgn wb 1-999 0.5 30\nquit\n' | "$olvane" >out 2>&1
for style in a4wide bdfchess; do
  kpsewhich $style.sty >/dev/null || cp "$data/../e2e/latex/$style.sty" .
done
cp "$data/../e2e/latex/english.sty" .
latex -interaction=nonstopmode -halt-on-error games.pgn.tex >latex.out
cp games.pgn.tex "$data/annotate_games.tex"
echo "annotate_games.tex written; it typesets to $(grep -o '[0-9]* pages' latex.out)."
