# The shared perft suite (perft.epd): the counts of at most ten million
# leaves run in every build, sanitized ones included; the larger ones carry
# the label slow (ctest -L slow).
set(perft_suite_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(perft_suite ${perft_suite_dir}/perft_suite.cpp ${perft_suite_dir}/../test_support.cpp)
target_link_libraries(perft_suite PRIVATE olvane_core GTest::gtest)
target_include_directories(perft_suite PRIVATE ${perft_suite_dir}/..)
target_compile_definitions(perft_suite PRIVATE OLVANE_TEST_DATA="${OLVANE_TEST_DATA}")

add_test(NAME perft_suite COMMAND perft_suite)
add_test(NAME perft_suite_slow COMMAND perft_suite --slow)
set_tests_properties(perft_suite PROPERTIES TIMEOUT 900 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
set_tests_properties(perft_suite_slow PROPERTIES LABELS slow TIMEOUT 7200
  SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

# The developer program's perft command, end to end.
if(OLVANE_BENCH)
  add_test(NAME dev_perft COMMAND olvane-dev perft 3)
  add_test(NAME dev_perft_fen COMMAND olvane-dev perft 2
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R" w KQkq -)
  set_tests_properties(dev_perft PROPERTIES PASS_REGULAR_EXPRESSION "total moves=8902  time=[0-9]+\\.[0-9][0-9]\n")
  set_tests_properties(dev_perft_fen PROPERTIES PASS_REGULAR_EXPRESSION "total moves=2039  time=")
endif()
