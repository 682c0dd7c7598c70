# The developer program's eval command, end to end: the breakdown lines, a
# dead draw, and a FEN that set-up refuses.
if(OLVANE_BENCH)
  add_test(NAME dev_eval COMMAND olvane-dev eval
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R" w KQ -)
  add_test(NAME dev_eval_draw COMMAND olvane-dev eval 8/8/4k3/8/8/3KN3/8/8 b - -)
  add_test(NAME dev_eval_refused COMMAND olvane-dev eval 8/8/8/8/8/8/8/8 w - -)
  set_tests_properties(dev_eval PROPERTIES PASS_REGULAR_EXPRESSION
    "evaluation: full.*king safety.*= lazy estimate.*tropism.*score, White's view")
  set_tests_properties(dev_eval_draw PROPERTIES PASS_REGULAR_EXPRESSION
    "can-win mask 0 \\(neither side\\), evaluation: dead draw")
  set_tests_properties(dev_eval_refused PROPERTIES PASS_REGULAR_EXPRESSION
    "not evaluated: set-up refused this FEN")
  # Lines from standard input: the start position for each side at the root
  # (eight pawns cost only the root side), so no pawn score may carry over.
  add_test(NAME dev_eval_stdin COMMAND sh -c
    "printf '%s\\n%s\\n' 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -' 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -' | \"$<TARGET_FILE:olvane-dev>\" eval -")
  set_tests_properties(dev_eval_stdin PROPERTIES PASS_REGULAR_EXPRESSION
    "pawn structure +-10.*pawn structure +\\+10")
endif()
