# Cross-compiling for Windows with mingw-w64 (posix thread model, for std::thread/std::mutex), for the
# processor CUBRIX_MINGW_PROCESSOR with the compilers of the target CUBRIX_MINGW_TARGET (both set by the
# toolchain file that includes this one).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${CUBRIX_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${CUBRIX_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CUBRIX_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${CUBRIX_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${CUBRIX_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests and tools built here run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
