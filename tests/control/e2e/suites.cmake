# Personality files and special players through the olvane program, each
# case in a fresh temporary directory.
set(personality_e2e_script ${CMAKE_CURRENT_LIST_DIR}/personality.sh)
foreach(case default_long_row save_and_load special_player special_player_odd_path
    piece_value_mid_game)
  add_test(NAME control_personality_${case}
    COMMAND sh ${personality_e2e_script} $<TARGET_FILE:olvane> ${case})
  set_tests_properties(control_personality_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:"
    SKIP_REGULAR_EXPRESSION "SKIP:")
endforeach()
