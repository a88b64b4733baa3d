# zv_fast_build(): every C++ target of the tree compiles in batches of files
# (a unity build) against one of the precompiled headers of platform/pch;
# targets linking GoogleTest take the tests' one. Parsing the Windows, class
# library and test headers again for every file took most of the build.
# ZV_PCH=OFF and ZV_UNITY=OFF compile file by file, as a developer may want
# for a change to one file.
option(ZV_PCH "Compile against precompiled headers" ON)
option(ZV_UNITY "Compile the files of a target in batches" ON)
set(ZV_UNITY_BATCH 16 CACHE STRING "Files per batch of a unity build")

# Files that declare a name another file of their target declares too (file
# scope helpers, constants) compile on their own: tools/unity-alone.txt.
function(_zv_unity_alone t)
  get_target_property(dir ${t} SOURCE_DIR)
  get_target_property(sources ${t} SOURCES)
  foreach(src ${sources})
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${dir}")
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
    get_filename_component(reldir "${rel}" DIRECTORY)
    if(rel IN_LIST ZV_UNITY_ALONE OR "${reldir}/" IN_LIST ZV_UNITY_ALONE)
      set_source_files_properties("${abs}" TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(zv_fast_build)
  file(STRINGS "${CMAKE_SOURCE_DIR}/tools/unity-alone.txt" ZV_UNITY_ALONE REGEX "^[^#]")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/tools/unity-alone.txt")
  _zv_collect_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR t MATCHES "^zv_pch")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    if(NOT sources MATCHES "\\.cpp")
      continue()
    endif()
    if(ZV_UNITY)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZV_UNITY_BATCH})
      _zv_unity_alone(${t})
    endif()
    if(NOT ZV_PCH)
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs MATCHES "zv::g(test|mock)")
      target_precompile_headers(${t} REUSE_FROM zv_pch_test)
    else()
      target_precompile_headers(${t} REUSE_FROM zv_pch)
    endif()
  endforeach()
endfunction()
