# The message-box watcher, for every test that expects the system's message boxes.
add_library(test_msgbox_watcher STATIC ${CMAKE_CURRENT_LIST_DIR}/msgbox_watcher.cpp)
target_include_directories(test_msgbox_watcher PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_msgbox_watcher PUBLIC user32)
