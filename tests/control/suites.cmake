# The olvane program's start-up end to end, each case in a fresh temporary
# directory.
set(control_e2e_script ${CMAKE_CURRENT_LIST_DIR}/e2e/startup.sh)
foreach(case xboard_environment xboard_first_word order_of_settings rc_shell_escape
    unknown_words end_of_input two_engines continue_last_game continue_after_a_pass)
  add_test(NAME control_startup_${case}
    COMMAND sh ${control_e2e_script} $<TARGET_FILE:olvane> ${case})
  set_tests_properties(control_startup_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()

# Whole games end to end: a console game, interface sessions with
# pondering, a ping during a search, and analyze mode.
set(control_game_script ${CMAKE_CURRENT_LIST_DIR}/e2e/game.sh)
foreach(case console_game xboard_ponder xboard_ping_while_thinking xboard_analyze
    xboard_end_of_input_while_thinking analyze_at_piped_console)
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

# Hostile command lines (huge, negative and non-numeric arguments, long
# tokens, odd paths) in batches of fresh engines: none may end the engine,
# hang it or, in the sanitizer build, raise a report. A short sweep runs with
# every test run; the long one has the label slow.
set(control_sweep_command sh ${CMAKE_CURRENT_LIST_DIR}/hostile/sweep.sh $<TARGET_FILE:olvane>)
add_test(NAME control_hostile_sweep COMMAND ${control_sweep_command} --lines 1000 --seed 1)
add_test(NAME control_hostile_sweep_slow COMMAND ${control_sweep_command} --lines 20000 --seed 30)
set_tests_properties(control_hostile_sweep control_hostile_sweep_slow PROPERTIES
  PASS_REGULAR_EXPRESSION "PASS:" FAIL_REGULAR_EXPRESSION "FAIL:" SKIP_REGULAR_EXPRESSION "SKIP:")
set_tests_properties(control_hostile_sweep PROPERTIES TIMEOUT 300)
set_tests_properties(control_hostile_sweep_slow PROPERTIES LABELS slow TIMEOUT 3600)
