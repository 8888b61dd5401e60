# A real Direct3D 7 device on the test display, for any test that draws or picks.
add_library(test_d3d_context STATIC ${CMAKE_CURRENT_LIST_DIR}/d3d_context.cpp)
target_include_directories(test_d3d_context PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_d3d_context PUBLIC ddraw dxguid user32 gdi32)
