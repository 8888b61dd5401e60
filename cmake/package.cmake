# The package for Windows users: one zip of the runnable folder with stripped binaries, the README, the guides
# and the sample scene. The debug information stays beside it in package/debug/, one .debug file a binary.
set(CUBRIX_PACKAGE_NAME cubrix-${PROJECT_VERSION})
set(CUBRIX_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(CUBRIX_PACKAGE_ZIP ${CUBRIX_PACKAGE_DIR}/${CUBRIX_PACKAGE_NAME}.zip)

if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "the package needs objcopy of the cross toolchain (i686-w64-mingw32-objcopy)")
endif()

# Made when the top folder is done, so every binary hung under runnable is there, wherever it was made.
function(cubrix_add_package_target)
  set(package_binaries)
  get_property(cubrix_runnable_parts TARGET runnable PROPERTY MANUALLY_ADDED_DEPENDENCIES)
  foreach(part IN LISTS cubrix_runnable_parts)
    get_target_property(type ${part} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "EXECUTABLE")
      list(APPEND package_binaries $<TARGET_FILE:${part}>)
    endif()
  endforeach()
  # One argument for the script: "|" between the files, as ";" would split it.
  list(JOIN package_binaries "|" package_binary_arg)
  file(GLOB package_docs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md ${CMAKE_SOURCE_DIR}/docs/images/*.png)

  add_custom_command(
    OUTPUT ${CUBRIX_PACKAGE_ZIP}
    COMMAND ${CMAKE_COMMAND} -DRUNNABLE=${CUBRIX_RUNNABLE_DIR} -DSOURCE=${CMAKE_SOURCE_DIR}
            -DPACKAGE_DIR=${CUBRIX_PACKAGE_DIR} -DNAME=${CUBRIX_PACKAGE_NAME} -DOBJCOPY=${CMAKE_OBJCOPY}
            "-DBINARIES=${package_binary_arg}" -P ${CMAKE_SOURCE_DIR}/cmake/make_package.cmake
    DEPENDS ${package_binaries} ${CMAKE_SOURCE_DIR}/cmake/make_package.cmake ${CMAKE_SOURCE_DIR}/README.md
            ${package_docs} runnable
    COMMENT "Packing ${CUBRIX_PACKAGE_NAME}.zip"
    VERBATIM)
  add_custom_target(cubrix_package ALL DEPENDS ${CUBRIX_PACKAGE_ZIP})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL cubrix_add_package_target)
