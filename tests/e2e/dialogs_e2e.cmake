# The dialogs driven through the real host with shortcut keys and clicks.
cubrix_add_test(NAME dialogs_e2e_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_e2e_test.cpp
                LIBS test_live_view test_host_driver test_msgbox_watcher LOCKS desktop registry TIMEOUT 900)
add_dependencies(dialogs_e2e_test twin_painters)
