#!/bin/sh
# Games of the olvane program end to end, one case per call, each in a
# fresh temporary directory: game.sh OLVANE CASE
#
# Interface sessions feed the engine through a fifo and wait for its
# answers before the next line, as an interface does; every search has a
# fixed depth so the moves are always the same.
set -u
olvane=$1
case_name=$2
work=$(mktemp -d)
cd "$work" || exit 1
engine_pid=
cleanup() {
  exec 3>&- 2>/dev/null
  [ -n "$engine_pid" ] && kill "$engine_pid" 2>/dev/null
  cd / && rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- output"
  tr -d '\007' <out 2>/dev/null
  exit 1
}

# The output without alarm characters.
clean() {
  tr -d '\007' <out
}

# Line number of the first output line after line $2 that is exactly $1
# (0 when none).
line_after() {
  clean | awk -v text="$1" -v after="$2" 'NR > after && $0 == text { print NR; exit }' | grep . ||
    echo 0
}

# Fails unless the lines appear, each whole, in the given order.
in_order() {
  previous=0
  for text in "$@"; do
    at=$(line_after "$text" "$previous")
    [ "$at" -gt 0 ] || fail "line \"$text\" missing or out of order"
    previous=$at
  done
}

start_engine() {
  mkfifo in
  "$olvane" <in >out 2>&1 &
  engine_pid=$!
  exec 3>in
}

send() {
  printf '%s\n' "$1" >&3
}

# Waits (at most 20 s) until a whole output line matches the pattern.
wait_for() {
  tries=0
  until clean | grep -q -x -e "$1"; do
    tries=$((tries + 1))
    [ "$tries" -le 400 ] || fail "no line \"$1\""
    sleep 0.05
  done
}

finish_engine() {
  send quit
  exec 3>&-
  wait "$engine_pid" || fail "exit status $?"
  engine_pid=
}

# Waits (at most 20 s) for the engine to end by itself; fails unless it
# ends with status 0.
wait_for_exit() {
  tries=0
  while kill -0 "$engine_pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 400 ] || fail "still running: $1"
    sleep 0.05
  done
  wait "$engine_pid" || fail "exit status $?"
  engine_pid=
}

# Runs the engine on a file of lines as a console fed from a pipe.
run_piped() {
  printf "$1" >lines
  cat lines | "$olvane" >out 2>&1 &
  engine_pid=$!
  wait_for_exit "$2"
}

xboard_start() {
  start_engine
  send xboard
  send "protover 2"
  wait_for 'feature done=1'
}

case $case_name in
console_game)
  # Moves typed at a console, one taken back and played again.
  printf 'sd 2\ne4\nNf3\nremove\nd4\nquit\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  in_order 'White(1): search depth set to 2.' 'Black(1): d5 ' 'Black(2): dxe4 ' \
    'White(3): NOTICE: 59 moves to next time control' 'Black(2): dxe4 '
  [ "$(cat game.001)" = "$(printf '       e4\n       d5\n       d4\n     dxe4')" ] ||
    fail "game record: $(cat game.001)"
  # Input from a pipe is not seen during a search, so nothing could end a
  # ponder search: the engine does not ponder.
  ! grep -q -F '[pondering]' out || fail "pondered with no way to stop"
  ;;
xboard_ponder)
  xboard_start
  send new
  send hard
  send post
  send "sd 3"
  send "ping 1"
  wait_for 'pong 1'
  send e4
  wait_for 'Hint: .*'
  hint=$(clean | sed -n 's/^Hint: //p' | tail -n 1)
  # While the engine ponders, a ping is answered at once.
  send "ping 2"
  wait_for 'pong 2'
  send "$hint"
  wait_for 'move .*'
  send "ping 3"
  wait_for 'pong 3'
  finish_engine
  in_order 'pong 1' 'move Nf6' "Hint: e5" 'pong 2' 'move Nd5' 'pong 3'
  grep -q -F 'White(2): e5 [pondering]' log.001 || fail "no ponder line in the log"
  ;;
xboard_ping_while_thinking)
  # A ping during the engine's own search is answered after its move.
  xboard_start
  send new
  send easy
  send "st 1"
  send e4
  send "ping 9"
  wait_for 'pong 9'
  finish_engine
  move=$(clean | grep -n '^move ' | head -n 1 | cut -d: -f1)
  pong=$(clean | grep -n '^pong 9$' | head -n 1 | cut -d: -f1)
  [ -n "$move" ] && [ "$move" -lt "$pong" ] || fail "the pong came before the move"
  ;;
xboard_analyze)
  xboard_start
  send new
  send "sd 3"
  send analyze
  send "ping 1"
  wait_for 'pong 1'
  send e4
  send e5
  send undo
  send "ping 2"
  wait_for 'pong 2'
  send exit
  send "ping 3"
  wait_for 'pong 3'
  # The game goes on from the position analysed last: 1. e4, Black to move.
  send go
  wait_for 'move .*'
  finish_engine
  in_order 'Analyze Mode: type "exit" to terminate.' 'pong 1' 'pong 2' 'analyze complete.' \
    'pong 3' 'move Nf6'
  ;;
xboard_end_of_input_while_thinking)
  # The interface goes away while the engine thinks, with pondering on:
  # the move is finished and sent, and then the program ends as "end" does.
  xboard_start
  send new
  send hard
  send "st 1"
  send e4
  exec 3>&-
  wait_for_exit "the end of input was lost in the search"
  clean | grep -q '^move ' || fail "no move before the end"
  ;;
analyze_at_piped_console)
  # Only input ends an analysis: lines from a pipe do, and so does its end.
  run_piped 'analyze\ne4\nexit\nquit\n' "analyze never read its lines"
  clean | grep -q -F 'Black(1): analyze complete.' || fail "analyze did not end after e4"
  run_piped 'analyze\n' "analyze never saw the end of input"
  # With a depth limit each search ends by itself, and reads the next line
  # only then.
  run_piped 'sd 3\nanalyze\ne4\nexit\nquit\n' "a depth-limited analysis did not end"
  # A search that input stopped shows no statistics.
  [ "$(clean | grep -c 'predicted=.*nodes=')" -eq 2 ] || fail "not both searches ended by depth"
  clean | grep -q -F 'analyze complete.' || fail "analyze did not end"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
