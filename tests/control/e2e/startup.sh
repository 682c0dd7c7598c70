#!/bin/sh
# Start-up of the olvane program end to end, one case per call, each in a
# fresh temporary directory: startup.sh OLVANE CASE
set -u
olvane=$1
case_name=$2
. "$(dirname "$0")/../../e2e_work.sh"

# Line number of the first output line holding text (0 when none).
line_of() {
  grep -n -F -- "$1" out | head -n 1 | cut -d: -f1 | grep . || echo 0
}

# Fails unless the texts appear in the output in the given order.
in_order() {
  previous=0
  for text in "$@"; do
    at=$(line_of "$text")
    [ "$at" -gt "$previous" ] || fail "\"$text\" missing or out of order"
    previous=$at
  done
}

case $case_name in
xboard_environment)
  OLVANE_XBOARD=1 "$olvane" quit </dev/null >out 2>&1 || fail "exit status $?"
  [ "$(head -n 1 out)" = "feature done=0" ] || fail "feature done=0 is not the first line"
  ;;
xboard_first_word)
  echo quit | "$olvane" xboard >out 2>&1 || fail "exit status $?"
  [ "$(head -n 1 out)" = "feature done=0" ] || fail "feature done=0 is not the first line"
  ;;
order_of_settings)
  # Command line, then the rc file, the banner, the personality file, and
  # at last standard input.
  mkdir rc
  printf 'sd 1\n' >rc/olvane.rc
  printf 'evaluation 1 123\n' >olvane.cpf
  printf 'evaluation 1 130\nst 5\nquit\n' | OLVANE_RC_PATH=rc "$olvane" sn >out 2>&1 ||
    fail "exit status $?"
  in_order 'usage:  sn <nodes>' 'search depth set to 1.' 'Olvane v1.0 (1 cpus)' \
    'using default personality file "olvane.cpf"' 'Loading personality file ./olvane.cpf' \
    'old:123  new:130' 'search time set to 5.00.'
  ;;
rc_shell_escape)
  printf '!touch ran\n' >olvane.rc
  echo quit | "$olvane" >out 2>&1 || fail "exit status $?"
  [ ! -e ran ] || fail "the rc file ran a shell command"
  in_order 'shell command ignored'
  ;;
unknown_words)
  printf 'frobnicate\n' >olvane.rc
  echo quit | "$olvane" wibble >out 2>&1 || fail "exit status $?"
  in_order 'ERROR "wibble" is unknown command-line option' \
    'ERROR "frobnicate" is unknown rc-file option'
  ;;
end_of_input)
  printf 'sd 9\n# a comment\ne4\n' | "$olvane" >out 2>&1 || fail "exit status $?"
  [ -e log.001 ] && [ -e game.001 ] || fail "no log pair"
  grep -q -F 'White(1): e4' log.001 || fail "the line read is not in the log"
  ;;
two_engines)
  (sleep 1; echo quit) | "$olvane" >out1 2>&1 &
  (sleep 1; echo quit) | "$olvane" >out2 2>&1 &
  wait
  [ "$(ls log.* | wc -l)" -eq 2 ] && [ "$(ls game.* | wc -l)" -eq 2 ] ||
    fail "the two engines share a pair: $(ls)"
  ;;
continue_last_game)
  printf 'sd 1\ne4\nquit\n' | "$olvane" >out 2>&1
  cp log.001 before
  printf 'sd 1\nd4\nquit\n' | "$olvane" c >out 2>&1 || fail "exit status $?"
  [ ! -e log.002 ] || fail "continuing opened a new pair"
  head -c "$(wc -c <before)" log.001 | cmp -s - before || fail "the continued log was overwritten"
  grep -q -E 'White\([12]\): d4' log.001 || fail "the continued log was not written"
  ;;
continue_after_a_pass)
  # A game that Black began: its record opens with White's pass.
  printf 'sd 1\nblack\ne5\nquit\n' | "$olvane" >out 2>&1
  [ "$(head -n 1 game.001)" = "     pass" ] || fail "no pass in the record: $(cat game.001)"
  printf 'sd 1\nsavepos now.fen\nquit\n' | "$olvane" c >out 2>&1 || fail "exit status $?"
  grep -q -F 'Black(2): ' out || fail "the game did not go on at Black's move 2"
  grep -q -E ' rnbqkbnr/pppp1ppp/8/4p3/.* b ' now.fen || fail "position: $(cat now.fen)"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
