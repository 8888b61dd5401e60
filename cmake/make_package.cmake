# cmake -P: stages the package folder, strips the binaries of debug information and symbols (these go to
# .debug files kept apart, linked by name so a debugger finds them) and zips the folder.
# Given: RUNNABLE, SOURCE, PACKAGE_DIR, NAME, OBJCOPY, BINARIES (files inside RUNNABLE, "|" between them).
set(stage ${PACKAGE_DIR}/stage/${NAME})
set(debug ${PACKAGE_DIR}/debug)
file(REMOVE_RECURSE ${PACKAGE_DIR}/stage ${debug} ${PACKAGE_DIR}/${NAME}.zip)
file(MAKE_DIRECTORY ${stage} ${debug})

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
  file(MAKE_DIRECTORY ${stage}/${folder} ${debug}/${folder})
  run(${OBJCOPY} --only-keep-debug ${binary} ${debug}/${rel}.debug)
  # The link is looked up beside the binary by name: run objcopy there so only the name is stored.
  run(${OBJCOPY} --strip-all --add-gnu-debuglink=${name}.debug ${binary} ${stage}/${rel}
      WORKING_DIRECTORY ${debug}/${folder})
endforeach()

file(COPY ${RUNNABLE}/Cursors ${RUNNABLE}/sample_bars.csv ${SOURCE}/README.md DESTINATION ${stage})
file(GLOB guides ${SOURCE}/docs/*.md)
file(GLOB images ${SOURCE}/docs/images/*.png)
if(guides)
  file(COPY ${guides} DESTINATION ${stage}/docs)
endif()
if(images)
  file(COPY ${images} DESTINATION ${stage}/docs/images)
endif()

run(${CMAKE_COMMAND} -E tar cf ${PACKAGE_DIR}/${NAME}.zip --format=zip ${NAME} WORKING_DIRECTORY ${PACKAGE_DIR}/stage)
