# The book tests build their fixture files with a test-only book writer.
target_sources(book_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/book_writer.cpp)

# The learning files of the olvane program end to end, each case in a fresh
# temporary directory; the fixture tool writes the book of the learning game
# with the book writer and reads back what the game taught it.
add_executable(learning_fixture ${CMAKE_CURRENT_LIST_DIR}/e2e/learning_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/book_writer.cpp ${CMAKE_CURRENT_LIST_DIR}/../test_support.cpp)
target_link_libraries(learning_fixture PRIVATE olvane_core GTest::gtest)
target_include_directories(learning_fixture PRIVATE ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(learning_fixture PRIVATE OLVANE_TEST_DATA="${OLVANE_TEST_DATA}")
set(book_e2e_script ${CMAKE_CURRENT_LIST_DIR}/e2e/learning.sh)
foreach(case store_command unusable_directory damaged_files lost_book_line
    learned_position_in_a_new_process)
  add_test(NAME book_learning_${case}
    COMMAND sh ${book_e2e_script} $<TARGET_FILE:olvane> ${case}
      $<TARGET_FILE:learning_fixture>)
  set_tests_properties(book_learning_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()

# Books built and played from by the olvane program.
set(book_console_script ${CMAKE_CURRENT_LIST_DIR}/e2e/book.sh)
foreach(case build_then_play_from_it empty_pgn_keeps_the_book)
  add_test(NAME book_console_${case}
    COMMAND sh ${book_console_script} $<TARGET_FILE:olvane> ${CMAKE_CURRENT_LIST_DIR}/data ${case})
  set_tests_properties(book_console_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()
