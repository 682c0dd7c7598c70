# The olvane program's start-up end to end, each case in a fresh temporary
# directory.
set(control_e2e_script ${CMAKE_CURRENT_LIST_DIR}/e2e/startup.sh)
foreach(case xboard_environment xboard_first_word order_of_settings rc_shell_escape
    unknown_words end_of_input two_engines continue_last_game)
  add_test(NAME control_startup_${case}
    COMMAND sh ${control_e2e_script} $<TARGET_FILE:olvane> ${case})
  set_tests_properties(control_startup_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()

# Whole games end to end: a console game, interface sessions with
# pondering, a ping during a search, and analyze mode.
set(control_game_script ${CMAKE_CURRENT_LIST_DIR}/e2e/game.sh)
foreach(case console_game xboard_ponder xboard_ping_while_thinking xboard_analyze)
  add_test(NAME control_game_${case}
    COMMAND sh ${control_game_script} $<TARGET_FILE:olvane> ${case})
  set_tests_properties(control_game_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()

# Games read and saved through the olvane program.
set(control_pgn_script ${CMAKE_CURRENT_LIST_DIR}/e2e/pgn.sh)
foreach(case savegame_of_a_real_game moves_typed_at_the_console black_to_move_setup)
  add_test(NAME control_pgn_${case}
    COMMAND sh ${control_pgn_script} $<TARGET_FILE:olvane> ${CMAKE_CURRENT_LIST_DIR}/data ${case})
  set_tests_properties(control_pgn_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()

