# The coordinate-system dialog (the live main form comes from clipping.cmake).
cubrix_add_test(NAME coord_system_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/coord_system_test.cpp
                LIBS test_live_view LOCKS registry desktop TIMEOUT 600)
