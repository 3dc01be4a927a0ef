# Which part of the tests' support library a test or benchmark links: the core part
# (vod_testsupport: vod_core and Qt Test) always, the widget part
# (vod_testsupport_widgets: vod_gui) only when its sources reach a widget header.
#
# vod_reaches_widgets(<out> <source>) follows the quoted includes of source through
# the test tree's own files (next to the including file, then from the tests' root)
# and sets out to TRUE when one of them names "gui/..." or "support/widgets/...".
# "core/..." headers are not followed: core never includes gui. Every file read
# becomes a configure dependency, so a changed include line re-runs CMake.
set(VOD_TESTS_ROOT ${CMAKE_CURRENT_LIST_DIR}/../tests)
cmake_path(NORMAL_PATH VOD_TESTS_ROOT)

function(vod_reaches_widgets out source)
  set(pending ${source})
  set(seen ${source})
  set(reaches FALSE)
  while(pending AND NOT reaches)
    list(POP_FRONT pending file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(name MATCHES "^(gui|support/widgets)/")
        set(reaches TRUE)
        break()
      elseif(name MATCHES "^core/")
        continue()
      endif()
      foreach(candidate ${dir}/${name} ${VOD_TESTS_ROOT}/${name})
        if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
          cmake_path(NORMAL_PATH candidate)
          if(NOT candidate IN_LIST seen)
            list(APPEND seen ${candidate})
            list(APPEND pending ${candidate})
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${reaches} PARENT_SCOPE)
endfunction()

# Links target to the support part(s) its sources need.
function(vod_link_test_support target)
  set(widgets FALSE)
  foreach(source ${ARGN})
    vod_reaches_widgets(reaches ${source})
    if(reaches)
      set(widgets TRUE)
    endif()
  endforeach()
  if(widgets)
    target_link_libraries(${target} PRIVATE vod_testsupport_widgets)
  else()
    target_link_libraries(${target} PRIVATE vod_testsupport)
  endif()
endfunction()
