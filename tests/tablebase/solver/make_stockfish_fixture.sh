#!/usr/bin/env bash
# Regenerates tests/data/tablebase_mates.txt, the outside check of the test
# solver: positions the solver values as wins, each put to Stockfish (a test
# oracle: apt-get install stockfish) as "position fen F" and "go mate N".
# Positions whose mate Stockfish does not report within the time limit are
# left out; the answers are recorded as Stockfish gives them.
#
# Usage: make_stockfish_fixture.sh [build directory] [positions per ending]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
per_ending=${2:-60}
stockfish=${STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}
limit=${LIMIT:-20}
jobs=${JOBS:-6}
out=tests/data/tablebase_mates.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "mate K" as Stockfish reports it before its best move, or nothing
# when it gives no best move within the limit.
ask() {
  local fen=$1 moves=$2 answer="" line
  coproc SF { exec "$stockfish"; }
  printf 'uci\nsetoption name Threads value 1\nsetoption name Hash value 32\nisready\n' >&"${SF[1]}"
  printf 'position fen %s\ngo mate %s\n' "$fen" "$moves" >&"${SF[1]}"
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    IFS= read -r -t 1 line <&"${SF[0]}" || continue
    case $line in
      *" score mate "*)
        answer=${line#* score mate }
        answer="mate ${answer%% *}"
        ;;
      bestmove*)
        printf 'quit\n' >&"${SF[1]}"
        wait "$SF_PID" || true
        echo "$answer"
        return
        ;;
    esac
  done
  kill "$SF_PID" 2>/dev/null || true
  wait "$SF_PID" 2>/dev/null || true
}

"$build/tests/tablebase_solver_suite" --print-wins "$per_ending" | grep ';' >"$work/wins"
n=0
while IFS=';' read -r ending fen moves; do
  n=$((n + 1))
  (
    answer=$(ask "$fen" "$moves")
    if [[ -n $answer ]]; then echo "$ending;$fen;$answer" >"$work/$n"; fi
  ) &
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
done <"$work/wins"
wait

{
  echo "# Won positions of the test solver with Stockfish's answer to \"go mate N\""
  echo "# (N the solver's distance): ending;FEN;mate K. Made by"
  echo "# tests/tablebase/solver/make_stockfish_fixture.sh with ${limit} s a position;"
  echo "# positions Stockfish did not answer in that time are not listed."
  for ((k = 1; k <= n; ++k)); do
    if [[ -f $work/$k ]]; then cat "$work/$k"; fi
  done
} >"$out"
echo "$(grep -vc '^#' "$out") of $n positions answered"
