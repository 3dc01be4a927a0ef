# The core libraries' one definition, used by the main build (src/) and the fuzz build
# (fuzz/), so both compile the same files with the same definitions:
#   vod_add_core_library(<target> <STATIC|SHARED> BASE <base-target>)
# makes <base-target> of src/core/base (the ground: Qt Core only) and <target> of the
# other core layers, which links <base-target> PUBLIC. The caller adds what only its
# build needs (resources, sanitizer or fuzzer flags) to both.
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

set(VOD_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH VOD_SOURCE_ROOT)
string(REGEX REPLACE "/$" "" VOD_SOURCE_ROOT "${VOD_SOURCE_ROOT}")

# The program's own sources spell every text's encoding: no implicit conversions
# between 8-bit texts and QString, and no text taken for an address.
set(VOD_STRICT_QT_DEFINITIONS
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_FOREACH)

# Video frames are converted and scaled by libswscale (its vector code beats ours).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SWSCALE REQUIRED libswscale libavutil)
pkg_check_modules(GSTREAMER REQUIRED gstreamer-1.0 gio-2.0)

function(vod_add_core_library target type)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "BASE" "")
  if(NOT arg_BASE)
    message(FATAL_ERROR "vod_add_core_library(${target}): BASE <target> is required")
  endif()
  set(base ${arg_BASE})
  set(src ${VOD_SOURCE_ROOT}/src)
  # Sources are picked up by folder, so adding a file needs no edit here.
  file(GLOB base_sources CONFIGURE_DEPENDS ${src}/core/base/*.cpp ${src}/core/base/*.h)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${src}/core/*.cpp ${src}/core/*.h)
  list(FILTER sources EXCLUDE REGEX "/src/core/base/")

  add_library(${base} ${type} ${base_sources})
  # One include root for every target: an include names its library ("core/...", "gui/...").
  target_include_directories(${base} PUBLIC ${src})
  target_compile_definitions(${base}
    PUBLIC VOD_SHORT_VERSION="${VOD_SHORT_VERSION}" VOD_BUILD_INDEX=${VOD_BUILD_INDEX} QT_NO_KEYWORDS
    PRIVATE ${VOD_STRICT_QT_DEFINITIONS})
  target_link_libraries(${base} PUBLIC Qt6::Core)

  add_library(${target} ${type} ${sources})
  target_compile_definitions(${target} PRIVATE ${VOD_STRICT_QT_DEFINITIONS})
  # Only the settings file's fallback needs the tree's path; kept off the other files so
  # their compile lines do not depend on where the tree lies.
  set_source_files_properties(${src}/core/base/AppConfig.cpp PROPERTIES
    COMPILE_DEFINITIONS VOD_SOURCE_DIR="${VOD_SOURCE_ROOT}")
  target_link_libraries(${target} PUBLIC ${base}
    Qt6::Core Qt6::Network Qt6::NetworkAuth Qt6::Sql Qt6::Concurrent Qt6::Multimedia)
  # Its include folder only where it is used, so the other files' compile lines stay as
  # they were (and their cached objects good).
  target_link_libraries(${target} PRIVATE ${SWSCALE_LINK_LIBRARIES} ${GSTREAMER_LINK_LIBRARIES})
  set_source_files_properties(${src}/core/player/VideoFrameImage.cpp PROPERTIES
    INCLUDE_DIRECTORIES "${SWSCALE_INCLUDE_DIRS}")
  # GLib's headers are not clean of our warnings: included as the system's.
  list(TRANSFORM GSTREAMER_INCLUDE_DIRS PREPEND "-isystem" OUTPUT_VARIABLE gst_includes)
  set_source_files_properties(${src}/core/player/PipelineTuning.cpp PROPERTIES
    COMPILE_OPTIONS "${gst_includes}")
endfunction()
