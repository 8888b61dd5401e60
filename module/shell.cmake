# The module shell: folder set and graphics binding.
target_sources(cubrix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/folders.cpp ${CMAKE_CURRENT_LIST_DIR}/graphics_binding.cpp)
