# The main form made inside a test program, shared by the painter-selection, dialog and saving tests,
# with its test plug-in (two painters of one name that log their device calls).
add_library(twin_painters SHARED ${CMAKE_CURRENT_LIST_DIR}/twin_painters.cpp)
set_target_properties(twin_painters PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CUBRIX_TEST_BIN_DIR}/dialog_plugins)
target_link_libraries(twin_painters PRIVATE ${CUBRIX_STATIC_LINK})

add_library(test_live_view STATIC ${CMAKE_CURRENT_LIST_DIR}/live_view.cpp)
target_include_directories(test_live_view PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_live_view PUBLIC cubrix_core test_host_driver gtest)
add_dependencies(test_live_view twin_painters runnable)

# The clipping dialog.
cubrix_add_test(NAME clipping_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipping_test.cpp
                LIBS test_live_view test_msgbox_watcher LOCKS registry desktop TIMEOUT 600)
