# The package for Windows users is one zip of both builds, made by scripts/package.sh with
# cmake/make_package.cmake. Each build stages its part here: package/<arch>/, the runnable folder with its
# binaries stripped, and package/debug/<arch>/, their debug information (one .debug file a binary, linked by
# name), which is not shipped.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CUBRIX_PACKAGE_ARCH x64)
else()
  set(CUBRIX_PACKAGE_ARCH x86)
endif()
set(CUBRIX_PACKAGE_NAME cubrix-${PROJECT_VERSION})
set(CUBRIX_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(CUBRIX_PACKAGE_STAMP ${CUBRIX_PACKAGE_DIR}/${CUBRIX_PACKAGE_ARCH}.staged)
# The host guide's example as tests/docs takes it from the guide: the kit ships that text.
set(CUBRIX_PACKAGE_HOST_EXAMPLE ${CMAKE_BINARY_DIR}/tests/docs/examples/host_example.c)
# What cmake/make_package.cmake needs to know of this build.
file(WRITE ${CUBRIX_PACKAGE_DIR}/package_info.cmake
     "set(NAME ${CUBRIX_PACKAGE_NAME})\nset(SOURCE ${CMAKE_SOURCE_DIR})\nset(HOST_EXAMPLE ${CUBRIX_PACKAGE_HOST_EXAMPLE})\n")

if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "the package needs objcopy of the cross toolchain (<target>-objcopy)")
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

  add_custom_command(
    OUTPUT ${CUBRIX_PACKAGE_STAMP}
    COMMAND ${CMAKE_COMMAND} -DRUNNABLE=${CUBRIX_RUNNABLE_DIR} -DSTAGE=${CUBRIX_PACKAGE_DIR}/${CUBRIX_PACKAGE_ARCH}
            -DDEBUG=${CUBRIX_PACKAGE_DIR}/debug/${CUBRIX_PACKAGE_ARCH} -DOBJCOPY=${CMAKE_OBJCOPY}
            "-DBINARIES=${package_binary_arg}" -DSTAMP=${CUBRIX_PACKAGE_STAMP}
            -P ${CMAKE_SOURCE_DIR}/cmake/stage_runnable.cmake
    DEPENDS ${package_binaries} ${CMAKE_SOURCE_DIR}/cmake/stage_runnable.cmake runnable
    COMMENT "Staging the ${CUBRIX_PACKAGE_ARCH} folder of ${CUBRIX_PACKAGE_NAME}"
    VERBATIM)
  add_custom_target(cubrix_package ALL DEPENDS ${CUBRIX_PACKAGE_STAMP})
  # The kit takes the example from where the build extracts it.
  add_dependencies(cubrix_package host_example)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL cubrix_add_package_target)
