# Test-only code of the tablebase tests: the retrograde solver with its own
# move generator, the table writer (raw and compressed), the scratch table
# directories, and the index coverage walk. Linked into the tablebase tests and suites.
file(GLOB_RECURSE tablebase_support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER tablebase_support_sources EXCLUDE REGEX "(_test|_suite)\\.cpp$|/decompress")
add_library(tablebase_test_support STATIC ${tablebase_support_sources})
target_link_libraries(tablebase_test_support PUBLIC olvane_core olvane_table_encoder)
target_include_directories(tablebase_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/..)
if(TARGET tablebase_tests)
  target_link_libraries(tablebase_tests PRIVATE tablebase_test_support)
endif()

# Index coverage of the four-man endings. Every build walks one function of
# each layout (group kinds, free digits, rank flip, en passant), one CTest
# entry each; all sixty functions over every king square carry the label
# slow.
set(tablebase_test_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(tablebase_index_suite ${tablebase_test_dir}/index/index_coverage_suite.cpp)
target_link_libraries(tablebase_index_suite PRIVATE tablebase_test_support GTest::gtest)
gtest_discover_tests(tablebase_index_suite DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  TEST_FILTER "*/kpkp_*:*/knkp_*:*/knkn_W:*/kbkn_B:*/krkb_W:*/kqkr_*:*/kppk_*:*/knpk_*:*/knnk_*:*/kbnk_*"
  PROPERTIES TIMEOUT 600)
add_test(NAME tablebase_index_suite_every_king COMMAND tablebase_index_suite --every-king)
set_tests_properties(tablebase_index_suite_every_king PROPERTIES LABELS slow TIMEOUT 7200)

# The solver against published figures, its own successors and Stockfish,
# and the probe against tables the solver wrote: one CTest entry per ending,
# so that each ending is solved once. The check of every position's
# successors carries the label slow.
add_executable(tablebase_solver_suite ${tablebase_test_dir}/solver/solver_suite.cpp
  ${tablebase_test_dir}/../test_support.cpp)
target_link_libraries(tablebase_solver_suite PRIVATE tablebase_test_support GTest::gtest)
target_compile_definitions(tablebase_solver_suite PRIVATE OLVANE_TEST_DATA="${OLVANE_TEST_DATA}")
add_test(NAME tablebase_solver_moves COMMAND tablebase_solver_suite --gtest_filter=SolverBoard.*)
# Under the sanitizers one four-man ending stands for the others, which run
# the same code.
set(tablebase_solved_endings kqk krk kpk kbbk kbnk kqkr)
if(OLVANE_SANITIZE)
  set(tablebase_solved_endings kqk krk kpk kqkr)
endif()
foreach(ending ${tablebase_solved_endings})
  add_test(NAME tablebase_solved_${ending} COMMAND tablebase_solver_suite --gtest_filter=*/${ending})
  add_test(NAME tablebase_solved_${ending}_full
    COMMAND tablebase_solver_suite --full --gtest_filter=*/${ending})
  set_tests_properties(tablebase_solved_${ending} PROPERTIES TIMEOUT 900)
  set_tests_properties(tablebase_solved_${ending}_full PROPERTIES LABELS slow TIMEOUT 7200)
endforeach()
# One five-man ending per family, end to end: gigabytes and minutes each.
foreach(ending kbnkn knnkp kbbnk)
  add_test(NAME tablebase_solved_${ending}
    COMMAND tablebase_solver_suite --gtest_filter=FiveMen/*/${ending})
  set_tests_properties(tablebase_solved_${ending} PROPERTIES LABELS slow TIMEOUT 7200)
endforeach()

# Index coverage of the five- and six-man endings, one CTest entry per
# family: every build searches each function's largest index and checks a
# block of placements; the exhaustive entries (every placement of the
# five-man endings, many larger blocks of the six-man ones) carry the label
# slow.
add_executable(tablebase_large_index_suite ${tablebase_test_dir}/index/large_coverage_suite.cpp)
target_link_libraries(tablebase_large_index_suite PRIVATE tablebase_test_support GTest::gtest)
foreach(family TwoAgainstOne TwoAgainstOnePawns ThreeAgainstNone TwoAgainstTwo
        TwoAgainstTwoPawns ThreeAgainstOne ThreeAgainstOnePawns)
  add_test(NAME tablebase_large_index_${family}
    COMMAND tablebase_large_index_suite --gtest_filter=${family}/*)
  set_tests_properties(tablebase_large_index_${family} PROPERTIES TIMEOUT 900)
  foreach(side W B)
    add_test(NAME tablebase_large_index_${family}_${side}_exhaustive
      COMMAND tablebase_large_index_suite --exhaustive --gtest_filter=${family}/*_${side})
    set_tests_properties(tablebase_large_index_${family}_${side}_exhaustive
      PROPERTIES LABELS slow TIMEOUT 7200)
  endforeach()
endforeach()
