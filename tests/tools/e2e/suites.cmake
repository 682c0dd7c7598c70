# Annotated real games through the olvane program, judged by pgn-extract,
# tidy and LaTeX with the chess style where they are installed.
set(annotate_e2e_script ${CMAKE_CURRENT_LIST_DIR}/annotate.sh)
foreach(case text_read_by_pgn_extract html_passes_tidy latex_compiles
    latex_without_a_matching_player fen_games_replay_in_chess_js)
  add_test(NAME tools_annotate_${case}
    COMMAND sh ${annotate_e2e_script} $<TARGET_FILE:olvane> ${CMAKE_CURRENT_LIST_DIR}/../data
      ${case})
  set_tests_properties(tools_annotate_${case} PROPERTIES TIMEOUT 120
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:"
    SKIP_REGULAR_EXPRESSION "SKIP:")
endforeach()
