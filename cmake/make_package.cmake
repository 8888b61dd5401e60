# cmake -P: the package for Windows users, one zip of both builds: x86\ and x64\ (each build's staged runnable
# folder), the README, the guides, the public headers and the examples kit (the sample plug-ins' sources and
# the host guide's example, each with a CMakeLists.txt and BUILD.md from cmake/kit/). The debug information
# of both goes beside the zip, into debug/x86 and debug/x64.
# Given: X86 and X64, the package folders of the two builds; OUT, the folder the zip goes to.
set(from_x86 ${X86})
set(from_x64 ${X64})
foreach(arch x86 x64)
  if(NOT EXISTS ${from_${arch}}/package_info.cmake OR NOT EXISTS ${from_${arch}}/${arch}.staged)
    message(FATAL_ERROR "no staged ${arch} build in ${from_${arch}}: build it first")
  endif()
endforeach()
# NAME, SOURCE and HOST_EXAMPLE, as the build wrote them; both builds must be of one version and tree.
include(${X64}/package_info.cmake)
set(x64_name ${NAME})
set(x64_source ${SOURCE})
include(${X86}/package_info.cmake)
if(NOT x64_name STREQUAL NAME OR NOT x64_source STREQUAL SOURCE)
  message(FATAL_ERROR "the builds differ: ${NAME} of ${SOURCE} and ${x64_name} of ${x64_source}")
endif()

set(stage ${OUT}/stage/${NAME})
file(REMOVE_RECURSE ${OUT}/stage ${OUT}/${NAME}.zip)
# Beside the zip only the two builds' debug information, whatever an older package left there.
file(GLOB leftovers ${OUT}/debug/*)
list(FILTER leftovers EXCLUDE REGEX "/debug/(x86|x64)$")
if(leftovers)
  file(REMOVE_RECURSE ${leftovers})
endif()
file(MAKE_DIRECTORY ${stage})

foreach(arch x86 x64)
  file(COPY ${from_${arch}}/${arch} DESTINATION ${stage})
  get_filename_component(from ${from_${arch}}/debug/${arch} REALPATH)
  get_filename_component(to ${OUT}/debug/${arch} REALPATH)
  if(NOT from STREQUAL to)
    file(REMOVE_RECURSE ${to})
    file(COPY ${from} DESTINATION ${OUT}/debug)
  endif()
endforeach()

file(COPY ${SOURCE}/README.md DESTINATION ${stage})
file(GLOB guides ${SOURCE}/docs/*.md)
file(GLOB images ${SOURCE}/docs/images/*.png)
if(guides)
  file(COPY ${guides} DESTINATION ${stage}/docs)
endif()
if(images)
  file(COPY ${images} DESTINATION ${stage}/docs/images)
endif()
file(GLOB headers ${SOURCE}/include/*.h)
file(COPY ${headers} DESTINATION ${stage}/include)

# The kit: the tree's own sources, and the guide's example as the build took it from the guide.
file(COPY ${SOURCE}/plugins/scale_painters.cpp ${SOURCE}/plugins/checker_painter.cpp
          ${SOURCE}/plugins/plugin_painter.h ${SOURCE}/cmake/kit/painters/CMakeLists.txt
          ${SOURCE}/cmake/kit/painters/BUILD.md DESTINATION ${stage}/examples/painters)
file(COPY ${HOST_EXAMPLE} ${SOURCE}/cmake/kit/host/CMakeLists.txt ${SOURCE}/cmake/kit/host/BUILD.md
     DESTINATION ${stage}/examples/host)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${NAME}.zip --format=zip ${NAME}
                WORKING_DIRECTORY ${OUT}/stage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not zip ${stage} (${rc})")
endif()
message(STATUS "Package: ${OUT}/${NAME}.zip")
