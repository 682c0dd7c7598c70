# Runs the "bench" command of the olvane program and "olvane-dev bench", both
# on one thread at full depth, and fails unless both print the same node
# total: the signature has one definition.
set(run_dir ${WORK_DIR}/bench_signature)
file(REMOVE_RECURSE ${run_dir})
file(MAKE_DIRECTORY ${run_dir})
file(WRITE ${run_dir}/commands.txt "bench\nquit\n")
execute_process(COMMAND ${OLVANE} INPUT_FILE ${run_dir}/commands.txt WORKING_DIRECTORY ${run_dir}
  OUTPUT_VARIABLE command_out RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "olvane bench failed: ${code}\n${command_out}")
endif()
execute_process(COMMAND ${DEV} bench OUTPUT_VARIABLE dev_out RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "olvane-dev bench failed: ${code}")
endif()
string(REGEX MATCH "Total nodes: ([0-9]+)" found "${command_out}")
set(command_nodes "${CMAKE_MATCH_1}")
string(REGEX MATCH "bench: nodes ([0-9]+)" found "${dev_out}")
set(dev_nodes "${CMAKE_MATCH_1}")
if(command_nodes STREQUAL "" OR NOT command_nodes STREQUAL dev_nodes)
  message(FATAL_ERROR "node totals differ: bench command '${command_nodes}', olvane-dev '${dev_nodes}'")
endif()
message(STATUS "same node total: ${command_nodes}")
