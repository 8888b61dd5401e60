# The host program, the library and the runnable folder, end to end.
cubrix_add_test(NAME host_csv_reader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_csv_reader_test.cpp
                LIBS host_csv_reader)
cubrix_add_test(NAME runnable_folder_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/runnable_folder_test.cpp
                LIBS test_host_driver)
cubrix_add_test(NAME view_e2e_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_e2e_test.cpp
                LIBS test_host_driver test_msgbox_watcher LOCKS desktop registry TIMEOUT 900)
cubrix_add_test(NAME efficient_e2e_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/efficient_e2e_test.cpp
                LIBS test_host_driver test_msgbox_watcher LOCKS desktop registry TIMEOUT 300)
