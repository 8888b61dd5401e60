# Painter selection on a main form made in the test program, with the twin test plug-in.
cubrix_add_test(NAME painter_select_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/painter_select_test.cpp
                LIBS test_live_view test_msgbox_watcher LOCKS registry desktop TIMEOUT 600)
