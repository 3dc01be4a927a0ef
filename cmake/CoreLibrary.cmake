# The core libraries' one definition, used by the main build (src/) and the fuzz build
# (fuzz/), so both compile the same files with the same definitions:
#   vod_add_core_library(<target> <STATIC|SHARED> BASE <base-target>)
# makes <base-target> of src/core/base (the ground: Qt Core only) and <target> of the
# other core layers but src/core/playback (the media library, src/CMakeLists.txt), which
# links <base-target> PUBLIC. The caller adds what only its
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
  list(FILTER sources EXCLUDE REGEX "/src/core/(base|playback)/")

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
    Qt6::Core Qt6::Gui Qt6::Network Qt6::NetworkAuth Qt6::Sql Qt6::Concurrent)
endfunction()
