# The test-only writer of compressed table files and its reader, for the
# tablebase tests, the decoder's fuzzer and the benchmarks (and later the
# developer program's table generator).
set(table_encoder_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(olvane_table_encoder STATIC
  ${table_encoder_dir}/code_writer.cpp
  ${table_encoder_dir}/table_encoder.cpp
  ${table_encoder_dir}/whole_table_reader.cpp)
target_include_directories(olvane_table_encoder PUBLIC ${table_encoder_dir})
target_link_libraries(olvane_table_encoder PUBLIC olvane_core)
target_link_libraries(tablebase_tests PRIVATE olvane_table_encoder)
