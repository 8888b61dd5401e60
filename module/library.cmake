# cubrix.dll: the entry notification and the export over everything in cubrix_core, linked statically.
add_library(cubrix SHARED ${CMAKE_CURRENT_LIST_DIR}/entry.cpp ${CMAKE_CURRENT_LIST_DIR}/cubrix.def)
set_target_properties(cubrix PROPERTIES PREFIX "" OUTPUT_NAME cubrix
                      RUNTIME_OUTPUT_DIRECTORY ${CUBRIX_RUNNABLE_DIR}
                      ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
target_link_libraries(cubrix PRIVATE cubrix_core ${CUBRIX_STATIC_LINK})
add_dependencies(runnable cubrix)
