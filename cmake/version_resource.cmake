# A version resource in every binary of the runnable folder, with the version of project() as its only source.
# The binaries are the ones hung under the runnable target.
enable_language(RC)

set(CUBRIX_VERSION_COMMA "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(CUBRIX_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")

# What Windows shows as the file's description; a binary not named here is described by its file name.
set(CUBRIX_DESCRIPTION_cubrix "Cubrix 3D bar view")
set(CUBRIX_DESCRIPTION_cubrix_host "Cubrix host program")
set(CUBRIX_DESCRIPTION_d3dx "Cubrix math library")
set(CUBRIX_DESCRIPTION_scale_painters "Cubrix sample painters: scale and bands")
set(CUBRIX_DESCRIPTION_checker_painter "Cubrix sample painter: checkered texture")

function(cubrix_add_version_resource target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(file_type "0x2L")  # VFT_DLL
  elseif(type STREQUAL "EXECUTABLE")
    set(file_type "0x1L")  # VFT_APP
  else()
    return()
  endif()
  if(DEFINED CUBRIX_DESCRIPTION_${target})
    set(description "${CUBRIX_DESCRIPTION_${target}}")
  else()
    set(description "Cubrix $<TARGET_FILE_NAME:${target}>")
  endif()
  set(rc ${CMAKE_BINARY_DIR}/version_resources/${target}.rc)
  file(GENERATE OUTPUT ${rc} CONTENT "#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION ${CUBRIX_VERSION_COMMA}
PRODUCTVERSION ${CUBRIX_VERSION_COMMA}
FILEFLAGSMASK 0x3fL
FILEFLAGS 0x0L
FILEOS 0x40004L
FILETYPE ${file_type}
FILESUBTYPE 0x0L
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904b0\"
    BEGIN
      VALUE \"FileDescription\", \"${description}\"
      VALUE \"FileVersion\", \"${CUBRIX_VERSION_TEXT}\"
      VALUE \"InternalName\", \"$<TARGET_FILE_BASE_NAME:${target}>\"
      VALUE \"OriginalFilename\", \"$<TARGET_FILE_NAME:${target}>\"
      VALUE \"ProductName\", \"Cubrix\"
      VALUE \"ProductVersion\", \"${CUBRIX_VERSION_TEXT}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  target_sources(${target} PRIVATE ${rc})
endfunction()

function(cubrix_add_version_resources)
  get_property(parts TARGET runnable PROPERTY MANUALLY_ADDED_DEPENDENCIES)
  foreach(part IN LISTS parts)
    cubrix_add_version_resource(${part})
  endforeach()
endfunction()
# Run when the top folder is done, so every binary hung under runnable is there, wherever it was made.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL cubrix_add_version_resources)
