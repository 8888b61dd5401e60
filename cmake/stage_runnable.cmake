# cmake -P: stages one build's runnable folder for the package: the binaries stripped of debug information and
# symbols (these go to .debug files kept apart, linked by name so a debugger finds them), the cursors and the
# sample scene.
# Given: RUNNABLE, STAGE, DEBUG, OBJCOPY, BINARIES (files inside RUNNABLE, "|" between them), STAMP.
file(REMOVE_RECURSE ${STAGE} ${DEBUG} ${STAMP})
file(MAKE_DIRECTORY ${STAGE} ${DEBUG})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

string(REPLACE "|" ";" BINARIES "${BINARIES}")
foreach(binary IN LISTS BINARIES)
  file(RELATIVE_PATH rel ${RUNNABLE} ${binary})
  get_filename_component(folder ${rel} DIRECTORY)
  get_filename_component(name ${rel} NAME)
  file(MAKE_DIRECTORY ${STAGE}/${folder} ${DEBUG}/${folder})
  run(${OBJCOPY} --only-keep-debug ${binary} ${DEBUG}/${rel}.debug)
  # The link is looked up beside the binary by name: run objcopy there so only the name is stored.
  run(${OBJCOPY} --strip-all --add-gnu-debuglink=${name}.debug ${binary} ${STAGE}/${rel}
      WORKING_DIRECTORY ${DEBUG}/${folder})
endforeach()

file(COPY ${RUNNABLE}/Cursors ${RUNNABLE}/sample_bars.csv DESTINATION ${STAGE})
file(TOUCH ${STAMP})
