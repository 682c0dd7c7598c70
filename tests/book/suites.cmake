# The book tests build their fixture files with a test-only book writer.
target_sources(book_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/book_writer.cpp)

# Books built and played from by the olvane program.
set(book_e2e_script ${CMAKE_CURRENT_LIST_DIR}/e2e/book.sh)
foreach(case build_then_play_from_it empty_pgn_keeps_the_book)
  add_test(NAME book_console_${case}
    COMMAND sh ${book_e2e_script} $<TARGET_FILE:olvane> ${CMAKE_CURRENT_LIST_DIR}/data ${case})
  set_tests_properties(book_console_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()
