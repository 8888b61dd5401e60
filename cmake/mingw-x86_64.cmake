# Cross-compiling for 64-bit Windows (x86-64) with mingw-w64.
set(CUBRIX_MINGW_PROCESSOR x86_64)
set(CUBRIX_MINGW_TARGET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake)
