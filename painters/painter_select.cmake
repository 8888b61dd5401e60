# The painter selection dialog and the main form's painter activation.
target_sources(cubrix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/painter_select.cpp)
