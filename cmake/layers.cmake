# The layers, in one list: for each folder its targets and the folders their files may include. The link
# lines of our own libraries are made from it (cubrix_link_layers), and tests/layering checks, for every
# target below, that each folder left out cannot be included and each folder listed can.
#
#   cubrix_layer(<folder> <target>... [SHOWS <folder>...] [USES <folder>...])
#
# SHOWS: folders the target's headers include, linked PUBLIC (a user of the target reaches them too);
# USES: folders only its sources include, linked PRIVATE. The first target given for a folder is the
# library others link to use that folder. include/ is the public headers, named by file name alone.

function(cubrix_layer folder)
  cmake_parse_arguments(L "" "" "SHOWS;USES" ${ARGN})
  get_property(library GLOBAL PROPERTY CUBRIX_LAYER_LIBRARY_${folder})
  if(NOT library)
    set_property(GLOBAL APPEND PROPERTY CUBRIX_LAYER_FOLDERS ${folder})
    list(GET L_UNPARSED_ARGUMENTS 0 library)
    set_property(GLOBAL PROPERTY CUBRIX_LAYER_LIBRARY_${folder} ${library})
  endif()
  foreach(target IN LISTS L_UNPARSED_ARGUMENTS)
    set_property(GLOBAL APPEND PROPERTY CUBRIX_LAYER_TARGETS ${target})
    set_property(GLOBAL PROPERTY CUBRIX_LAYER_FOLDER_${target} ${folder})
    set_property(GLOBAL PROPERTY CUBRIX_LAYER_SHOWS_${target} ${L_SHOWS})
    set_property(GLOBAL PROPERTY CUBRIX_LAYER_USES_${target} ${L_USES})
  endforeach()
endfunction()

# The libraries of <folders> into <out>.
function(cubrix_layer_libraries out)
  set(libraries)
  foreach(folder IN LISTS ARGN)
    get_property(library GLOBAL PROPERTY CUBRIX_LAYER_LIBRARY_${folder})
    if(NOT library)
      message(FATAL_ERROR "cmake/layers.cmake: no library for folder '${folder}'")
    endif()
    list(APPEND libraries ${library})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# Links <target> to the libraries of the folders the list gives it; a folder's CMakeLists links nothing
# else of ours.
function(cubrix_link_layers target)
  get_property(folder GLOBAL PROPERTY CUBRIX_LAYER_FOLDER_${target})
  if(NOT folder)
    message(FATAL_ERROR "${target} is not in cmake/layers.cmake")
  endif()
  get_property(shows GLOBAL PROPERTY CUBRIX_LAYER_SHOWS_${target})
  get_property(uses GLOBAL PROPERTY CUBRIX_LAYER_USES_${target})
  cubrix_layer_libraries(shown ${shows})
  cubrix_layer_libraries(used ${uses})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    if(used)
      message(FATAL_ERROR "cmake/layers.cmake: ${target} has no sources to USES ${uses}")
    endif()
    target_link_libraries(${target} INTERFACE ${shown})
  else()
    target_link_libraries(${target} PUBLIC ${shown} PRIVATE ${used})
    # Nothing of ours is compiled before the include fence holds (top CMakeLists.txt).
    add_dependencies(${target} include_fence)
  endif()
endfunction()

# The folders whose headers <target>'s files reach, by the list: its own folder when it is the folder's
# library (which holds the include root), and each folder it shows or uses with what that one shows.
function(cubrix_layer_reach target out)
  get_property(folder GLOBAL PROPERTY CUBRIX_LAYER_FOLDER_${target})
  get_property(library GLOBAL PROPERTY CUBRIX_LAYER_LIBRARY_${folder})
  set(reach)
  if(library STREQUAL target)
    set(reach ${folder})
  endif()
  get_property(shows GLOBAL PROPERTY CUBRIX_LAYER_SHOWS_${target})
  get_property(uses GLOBAL PROPERTY CUBRIX_LAYER_USES_${target})
  set(pending ${shows} ${uses})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reach)
      list(APPEND reach ${next})
      get_property(next_library GLOBAL PROPERTY CUBRIX_LAYER_LIBRARY_${next})
      get_property(next_shows GLOBAL PROPERTY CUBRIX_LAYER_SHOWS_${next_library})
      list(APPEND pending ${next_shows})
    endif()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

#            folder    targets                          headers show               sources use
cubrix_layer(include   cubrix_api)
cubrix_layer(d3dx      d3dx_types)
cubrix_layer(d3dx      d3dx                                                        USES d3dx)
cubrix_layer(formlib   formlib)
# The graphics binding's entry points are typed with d3dx's math types, so its header shows them (and a
# user of runtime reaches them too); the folder set reads the registry through formlib's TRegistry.
cubrix_layer(runtime   runtime                          SHOWS d3dx include         USES formlib)
cubrix_layer(scene     scene                            SHOWS include)
# The view's caption comes from the public header.
cubrix_layer(forms     forms                            SHOWS formlib include)
cubrix_layer(painters  painters                         SHOWS include formlib      USES forms runtime)
# runtime/ is allowed to dialogs as well, but linked only when a dialog needs it: its heap counter would
# replace operator new in every program that links the dialogs.
cubrix_layer(dialogs   dialogs                          SHOWS formlib scene        USES forms)
# The world transform and the main form hold d3dx's math types.
cubrix_layer(view      view                             SHOWS formlib scene d3dx include
                                                        USES dialogs painters forms runtime)
# The system's start, shared by the library's attach, the tests and the benchmark, then the library itself.
cubrix_layer(module    cubrix_start                     USES painters runtime formlib)
cubrix_layer(module    cubrix                           USES module view painters runtime formlib include)
cubrix_layer(plugins   plugin_painter                   SHOWS include)
cubrix_layer(plugins   scale_painters checker_painter   USES plugins)
cubrix_layer(host      host_csv_reader)
cubrix_layer(host      cubrix_host                      USES include host)
# The test kit (tests/harness), one library for the tests and the benchmark: its headers show the view,
# the host's scoped registry value and the host driver's window descriptions; its sources start the system.
cubrix_layer(tests     test_kit                         SHOWS include formlib forms scene view runtime host
                                                        USES module painters)
# The benchmark sets the folder set for its start-up runs with the host's scoped registry value; its scenes,
# painters and window come from the test kit.
cubrix_layer(bench     cubrix_bench                     USES tests module view painters dialogs runtime formlib
                                                             scene include host)
