# The painter registry: test plug-ins, the helper process that loads them, the tests.
set(CUBRIX_TEST_PLUGIN_DIR ${CUBRIX_TEST_BIN_DIR}/painter_plugins)
foreach(plugin twice_plugin silent_plugin named_plugin failing_plugin)
  add_library(${plugin} SHARED ${CMAKE_CURRENT_LIST_DIR}/${plugin}.cpp)
  set_target_properties(${plugin} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CUBRIX_TEST_PLUGIN_DIR})
  target_link_libraries(${plugin} PRIVATE ${CUBRIX_STATIC_LINK} -Wl,--exclude-all-symbols)
endforeach()

add_executable(registry_probe ${CMAKE_CURRENT_LIST_DIR}/registry_probe.cpp)
target_link_libraries(registry_probe PRIVATE cubrix_core ${CUBRIX_STATIC_LINK})
set_target_properties(registry_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CUBRIX_TEST_BIN_DIR})
# The same probe at another base, so its RegisterPainter lies elsewhere: two processes racing for the
# block would then call each other's address.
add_executable(registry_probe_rebased ${CMAKE_CURRENT_LIST_DIR}/registry_probe.cpp)
target_link_libraries(registry_probe_rebased PRIVATE cubrix_core ${CUBRIX_STATIC_LINK} -Wl,--image-base=0x20000000)
set_target_properties(registry_probe_rebased PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CUBRIX_TEST_BIN_DIR})

cubrix_add_test(NAME painter_registry_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp LIBS cubrix_core)
add_dependencies(painter_registry_test registry_probe registry_probe_rebased twice_plugin silent_plugin named_plugin
                 failing_plugin)

cubrix_add_test(NAME sample_plugins_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/sample_plugins_test.cpp
                LIBS cubrix_core test_d3d_context)

# The missing-block case squats on the block's name, which any other process loading the library would
# hold too: it runs alone, apart from the rest of the registry tests.
set_tests_properties(painter_registry_test PROPERTIES
                     ENVIRONMENT "GTEST_FILTER=-PluginLoading.WithoutABlockTheDefaultPainterStaysAndNoPluginLoads")
add_test(NAME painter_registry_noblock_test
         COMMAND painter_registry_test --gtest_color=no
                 --gtest_filter=PluginLoading.WithoutABlockTheDefaultPainterStaysAndNoPluginLoads
         WORKING_DIRECTORY ${CUBRIX_TEST_BIN_DIR})
set_tests_properties(painter_registry_noblock_test PROPERTIES RUN_SERIAL TRUE)
