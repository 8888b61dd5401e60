# View navigation on a main form made in the test program: arcball and zoom state through the real d3dx.dll,
# the mode machine through real window messages, picks on a real device, the resets and the "m" diagnostic.
cubrix_add_test(NAME view_navigation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp
                LIBS test_live_view test_msgbox_watcher LOCKS registry desktop TIMEOUT 600)
