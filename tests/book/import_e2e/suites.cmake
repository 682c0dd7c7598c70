# The "import" command of the olvane program end to end, each case in a
# fresh temporary directory.
set(book_import_e2e_script ${CMAKE_CURRENT_LIST_DIR}/import.sh)
foreach(case position_round_trip analysis_lines refused_names live_logs_under_other_names)
  add_test(NAME book_import_${case}
    COMMAND sh ${book_import_e2e_script} $<TARGET_FILE:olvane> ${case})
  set_tests_properties(book_import_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()
