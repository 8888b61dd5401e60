# The built-in painter
cubrix_add_test(NAME default_painter_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/default_painter_test.cpp LIBS cubrix_core)
