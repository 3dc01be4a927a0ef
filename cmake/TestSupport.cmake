# Which parts of the tests' support library a test or benchmark links: the core part
# (vod_testsupport: vod_core and Qt Test) always, the widget part
# (vod_testsupport_widgets: vod_gui) only when its sources reach a widget header, and
# the media part (vod_testsupport_media: the fake player and the media library, which
# the program itself only loads) only when they reach a media header.
#
# vod_reaches(<out> <source> <pattern>) follows the quoted includes of source through
# the test tree's own files (next to the including file, then from the tests' root)
# and sets out to TRUE when one of them, spelled as written ("x.h" or <x.h>), matches
# pattern. "core/..." headers are not followed: core never includes gui or the media
# library. Every file read becomes a configure dependency, so a changed include line
# re-runs CMake.
set(VOD_TESTS_ROOT ${CMAKE_CURRENT_LIST_DIR}/../tests)
cmake_path(NORMAL_PATH VOD_TESTS_ROOT)
set(VOD_WIDGET_INCLUDES "^\"(gui|support/widgets)/")
set(VOD_MEDIA_INCLUDES "^(\"core/playback/|\"support/FakeMoviePlayer\\.h\"|<Q(Video|Media|Audio)|<gst/)")

function(vod_reaches out source pattern)
  set(pending ${source})
  set(seen ${source})
  set(reaches FALSE)
  while(pending AND NOT reaches)
    list(POP_FRONT pending file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<][^\">]+[\">]).*" "\\1" written "${line}")
      string(REGEX REPLACE "^.(.*).$" "\\1" name "${written}")
      if(written MATCHES "${pattern}")
        set(reaches TRUE)
        break()
      elseif(written MATCHES "^<" OR name MATCHES "^core/")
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

function(vod_reaches_widgets out source)
  vod_reaches(reaches ${source} "${VOD_WIDGET_INCLUDES}")
  set(${out} ${reaches} PARENT_SCOPE)
endfunction()

# Links target to the support part(s) its sources need, and gives it the precompiled
# headers of that part (tests/CMakeLists.txt makes them).
function(vod_link_test_support target)
  set(widgets FALSE)
  foreach(source ${ARGN})
    vod_reaches_widgets(reaches ${source})
    if(reaches)
      set(widgets TRUE)
    endif()
  endforeach()
  if(widgets)
    set(part vod_testsupport_widgets)
    set(host vod_pch_widgets)
  else()
    set(part vod_testsupport)
    set(host vod_pch_core)
  endif()
  target_link_libraries(${target} PRIVATE ${part})
  foreach(source ${ARGN})
    vod_reaches(media ${source} "${VOD_MEDIA_INCLUDES}")
    if(media)
      target_link_libraries(${target} PRIVATE vod_testsupport_media)
      break()
    endif()
  endforeach()
  # Qt Test defines the folder a test is built in, so only the hosts' own folder can
  # take their headers; the few benchmarks parse theirs themselves and keep the build's
  # optimisation. A test's code is compiled as its host's, so the headers fit.
  get_target_property(host_dir ${host} BINARY_DIR)
  if(host_dir STREQUAL CMAKE_CURRENT_BINARY_DIR)
    target_compile_options(${target} PRIVATE ${VOD_TEST_CODE_OPTIONS})
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
  # AUTOMOC's file of a test is empty (the test includes its own .moc): it needs no
  # headers.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
