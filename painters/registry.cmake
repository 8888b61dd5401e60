# The painter registry and plug-in loading.
target_sources(cubrix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/painter_registry.cpp)
