# The book tests build their fixture files with a test-only book writer.
target_sources(book_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/book_writer.cpp)

# The learning files of the olvane program end to end, each case in a fresh
# temporary directory.
set(book_e2e_script ${CMAKE_CURRENT_LIST_DIR}/e2e/learning.sh)
foreach(case store_command unusable_directory)
  add_test(NAME book_learning_${case}
    COMMAND sh ${book_e2e_script} $<TARGET_FILE:olvane> ${case})
  set_tests_properties(book_learning_${case} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "PASS: ${case}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()
