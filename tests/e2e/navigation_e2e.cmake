# Navigation in the real host: real mouse and keyboard input turn, move and pick, and the information window.
cubrix_add_test(NAME navigation_e2e_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/navigation_e2e_test.cpp
                LIBS test_host_driver test_msgbox_watcher LOCKS desktop registry TIMEOUT 900)
