# tests/view: world transform, axis cross, device set-up and frames
add_library(test_view_support STATIC ${CMAKE_CURRENT_LIST_DIR}/view_support.cpp ${CMAKE_CURRENT_LIST_DIR}/test_window.cpp)
target_include_directories(test_view_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_view_support PUBLIC cubrix_core)
cubrix_add_test(NAME view_world_axis_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_axis_test.cpp
                LIBS test_view_support cubrix_core)
cubrix_add_test(NAME view_device_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_setup_test.cpp
                LIBS test_view_support test_d3d_context cubrix_core LOCKS desktop)
cubrix_add_test(NAME view_main_form_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_form_test.cpp
                LIBS test_view_support test_msgbox_watcher cubrix_core LOCKS registry desktop)

# A test program's 8-bit cases, run again with DISPLAY set to the 8-bit X display before Wine starts: Wine's
# X11 driver reads DISPLAY from the Unix environment, which a Windows parent cannot change for its child.
function(view_add_depth8_test name program filter locks)
  add_test(NAME ${name}
           COMMAND sh -c "[ -n \"$CUBRIX_DEPTH8_DISPLAY\" ] || { echo 'CUBRIX_DEPTH8_DISPLAY is not set (scripts/test.sh sets it)'; exit 77; }; DISPLAY=\"$CUBRIX_DEPTH8_DISPLAY\" CUBRIX_VIEW_ON_DEPTH8=1 exec wine \"$0\" --gtest_filter=${filter} --gtest_color=no"
                   $<TARGET_FILE:${program}>
           WORKING_DIRECTORY ${CUBRIX_TEST_BIN_DIR})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}" SKIP_RETURN_CODE 77)
endfunction()
view_add_depth8_test(view_depth8_test view_device_test DeviceSetup.EightBitDisplayIsRefusedAfterBothSurfaces desktop)
view_add_depth8_test(view_main_form_depth8_test view_main_form_test
                     MainFormTest.EightBitDisplayFailsTheSetUpAndReleasesWhatItMade "registry;desktop")
cubrix_add_test(NAME view_robustness_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_robustness_test.cpp
                LIBS test_view_support test_msgbox_watcher cubrix_core LOCKS registry desktop)
