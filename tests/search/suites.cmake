# The search's signature: two runs of the shortened benchmark give the same
# node total.
if(OLVANE_BENCH)
  add_test(NAME bench_signature_repeats
    COMMAND ${CMAKE_COMMAND} -DDEV=$<TARGET_FILE:olvane-dev> -DCUT=3
            -P ${CMAKE_CURRENT_LIST_DIR}/same_output_twice.cmake)
  set_tests_properties(bench_signature_repeats PROPERTIES TIMEOUT 300)
endif()

# The mate fixture twenty times each with 1, 4 and 8 threads.
add_test(NAME parallel_mates_slow
  COMMAND search_tests --gtest_filter=ParallelSearchTest.SlowMatesTwentyRunsEach)
set_tests_properties(parallel_mates_slow PROPERTIES LABELS slow TIMEOUT 7200
  ENVIRONMENT OLVANE_SLOW=1)
