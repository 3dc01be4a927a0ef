# CTest reads this before the tests' own lines (TEST_INCLUDE_FILES of tests/). Each
# TIMEOUT they set is what a quiet machine needs with room to spare; here it is
# scaled by VOD_TEST_TIME_FACTOR, the one factor the tests' own waits are scaled by
# (tests/support/TestTime.h; ./test measures it, 1 when it is not set). A test
# function may run as long as its whole test (QtTest's own limit is 300 s).

set(vod_time_tenths 10)
if("$ENV{VOD_TEST_TIME_FACTOR}" MATCHES "^([0-9]+)(\\.([0-9]))?")
  set(vod_tenth "${CMAKE_MATCH_3}")
  if(vod_tenth STREQUAL "")
    set(vod_tenth 0)
  endif()
  math(EXPR vod_time_tenths "${CMAKE_MATCH_1} * 10 + ${vod_tenth}")
  if(vod_time_tenths LESS 10)
    set(vod_time_tenths 10)
  endif()
endif()

# The tests' lines call this with one property and value pair after another; each
# value is read as one argument (an environment list keeps its semicolons).
function(set_tests_properties)
  set(names "")
  set(at 0)
  while(at LESS ARGC AND NOT "${ARGV${at}}" STREQUAL "PROPERTIES")
    list(APPEND names "${ARGV${at}}")
    math(EXPR at "${at} + 1")
  endwhile()
  math(EXPR at "${at} + 1")
  while(at LESS ARGC)
    math(EXPR next "${at} + 1")
    set(key "${ARGV${at}}")
    set(value "${ARGV${next}}")
    if(key STREQUAL "TIMEOUT")
      math(EXPR value "(${value} * ${vod_time_tenths} + 9) / 10")
      math(EXPR function_ms "${value} * 1000")
      _set_tests_properties(${names} PROPERTIES ENVIRONMENT_MODIFICATION
        "QTEST_FUNCTION_TIMEOUT=set:${function_ms}")
    endif()
    _set_tests_properties(${names} PROPERTIES "${key}" "${value}")
    math(EXPR at "${at} + 2")
  endwhile()
endfunction()
