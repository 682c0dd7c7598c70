# The test suites through the "test" command, each summary checked against a
# count of its own: every position at a small depth in every build, and at
# one second a position under the label slow (ctest -L slow).
set(tools_suite_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(test_suite_runs ${tools_suite_dir}/suite_runs.cpp ${tools_suite_dir}/../test_support.cpp)
target_link_libraries(test_suite_runs PRIVATE olvane_core GTest::gtest)
target_include_directories(test_suite_runs PRIVATE ${tools_suite_dir}/..)
target_compile_definitions(test_suite_runs PRIVATE OLVANE_TEST_DATA="${OLVANE_TEST_DATA}"
  OLVANE_TOOLS_DATA="${tools_suite_dir}/data")

add_test(NAME test_suite_runs COMMAND test_suite_runs)
add_test(NAME test_suite_runs_slow COMMAND test_suite_runs --slow)
set_tests_properties(test_suite_runs PROPERTIES TIMEOUT 600)
set_tests_properties(test_suite_runs_slow PROPERTIES LABELS slow TIMEOUT 3600)

# The "bench" command and the developer program's benchmark: one signature.
if(OLVANE_BENCH)
  add_test(NAME bench_command_signature
    COMMAND ${CMAKE_COMMAND} -DOLVANE=$<TARGET_FILE:olvane> -DDEV=$<TARGET_FILE:olvane-dev>
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR} -P ${tools_suite_dir}/same_bench_signature.cmake)
  set_tests_properties(bench_command_signature PROPERTIES LABELS slow TIMEOUT 600)
endif()
