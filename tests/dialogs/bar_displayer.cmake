# The selected-bar information window: labels as real child windows, the OpenGL picture read from the screen.
cubrix_add_test(NAME bar_displayer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/bar_displayer_test.cpp
                LIBS cubrix_core test_host_driver LOCKS desktop)
