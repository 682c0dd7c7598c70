# Runs "olvane-dev bench cut CUT" twice and fails unless both runs print the same
# node counts (the times may differ).
foreach(run 1 2)
  execute_process(COMMAND ${DEV} bench cut ${CUT} OUTPUT_VARIABLE out RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "olvane-dev bench failed: ${code}")
  endif()
  string(REGEX MATCHALL "nodes [0-9]+" counts "${out}")
  set(counts_${run} "${counts}")
endforeach()
if(NOT counts_1 STREQUAL counts_2 OR counts_1 STREQUAL "")
  message(FATAL_ERROR "node counts differ:\n${counts_1}\n${counts_2}")
endif()
message(STATUS "same node counts: ${counts_1}")
