# The built-in painter
target_sources(cubrix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/default_painter.cpp)
