# Saving the picture (the live main form comes from tests/dialogs/clipping.cmake).
cubrix_add_test(NAME picture_saving_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_saving_test.cpp
                LIBS test_live_view test_msgbox_watcher LOCKS registry desktop TIMEOUT 600)
