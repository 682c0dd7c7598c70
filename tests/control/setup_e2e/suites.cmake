# The set-up, display and position commands through the olvane program, each
# case in a fresh temporary directory.
set(setup_e2e_script ${CMAKE_CURRENT_LIST_DIR}/commands.sh)
foreach(case help_beside_program savepos_file_read_back perft_and_flip)
  add_test(NAME control_commands_${case}
    COMMAND sh ${setup_e2e_script} $<TARGET_FILE:olvane> ${case})
  set_tests_properties(control_commands_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()
