# The native fuzzers as test entries of the main build: each builds the native project (once, shared) and
# runs one fuzzer over its kept cases, then for a few seconds.
set(CUBRIX_FUZZ_SECONDS 5 CACHE STRING "How long each fuzzer runs in the suite")
foreach(fuzzer csv_reader_fuzz number_text_fuzz pick_geometry_fuzz)
  add_test(NAME ${fuzzer}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzzers.sh ${CMAKE_BINARY_DIR}/fuzz ${fuzzer} ${CUBRIX_FUZZ_SECONDS})
  set_tests_properties(${fuzzer} PROPERTIES TIMEOUT 600)
endforeach()
