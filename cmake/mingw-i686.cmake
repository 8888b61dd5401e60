# Cross-compiling for 32-bit Windows with mingw-w64.
set(CUBRIX_MINGW_PROCESSOR i686)
set(CUBRIX_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake)
