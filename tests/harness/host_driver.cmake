# The host driver, for every test that runs the real host program and looks at its windows.
add_library(test_host_driver STATIC ${CMAKE_CURRENT_LIST_DIR}/host_driver.cpp)
target_include_directories(test_host_driver PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_host_driver PUBLIC user32 gdi32 advapi32)
cubrix_add_test(NAME host_driver_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_driver_test.cpp LIBS test_host_driver
                LOCKS desktop)
