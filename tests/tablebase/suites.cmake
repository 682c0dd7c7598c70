# Test-only code of the tablebase tests: the retrograde solver with its own
# move generator, the table writer, the stand-in that attaches table files,
# and the index coverage walk. Linked into the tablebase tests and suites.
file(GLOB_RECURSE tablebase_support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER tablebase_support_sources EXCLUDE REGEX "(_test|_suite)\\.cpp$|/decompress")
add_library(tablebase_test_support STATIC ${tablebase_support_sources})
target_link_libraries(tablebase_test_support PUBLIC olvane_core)
target_include_directories(tablebase_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/..)
if(TARGET tablebase_tests)
  target_link_libraries(tablebase_tests PRIVATE tablebase_test_support)
endif()

# Index coverage of the four-man endings, one CTest entry per function; the
# walk over every king square carries the label slow.
set(tablebase_test_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(tablebase_index_suite ${tablebase_test_dir}/index/index_coverage_suite.cpp)
target_link_libraries(tablebase_index_suite PRIVATE tablebase_test_support GTest::gtest)
gtest_discover_tests(tablebase_index_suite DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 600)
add_test(NAME tablebase_index_suite_every_king COMMAND tablebase_index_suite --every-king)
set_tests_properties(tablebase_index_suite_every_king PROPERTIES LABELS slow TIMEOUT 7200)
