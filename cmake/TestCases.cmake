# Registers a test program's cases with ctest one by one, so that ctest runs them in parallel.
# Cases that share what is costly to start (a sound server) run together in one process; cases
# that must not run beside each other say so with a resource lock. The list is made after each
# build, from the program's own --gtest_list_tests, so a new case needs no line here.
#
# miravell_test_cases(<target> <suite>
#   [GROUP <name> <regex>]...  cases whose full name matches share one process, named <suite>.<name>
#   [LOCK <regex> <lock>]...    cases that match take the resource lock
#   [ALONE <regex>]             cases that match run with no other case beside them
#   [SLOW <regex>])             cases that match are labelled slow; the others fast
# A test program whose every case skipped (and none failed) exits with this status, which ctest
# shows as skipped; a skip beside a pass or a failure is told by scripts/test's summary instead.
# Not the output's "SKIPPED": ctest would call a run skipped even where a case beside it failed.
set(MIRAVELL_SKIPPED_EXIT 77)
if(TARGET testsupport)
  target_compile_definitions(testsupport PRIVATE MIRAVELL_SKIPPED_EXIT=${MIRAVELL_SKIPPED_EXIT})
endif()

function(miravell_test_cases target suite)
  set(rules "")
  set(args ${ARGN})
  list(LENGTH args n)
  set(i 0)
  while(i LESS n)
    list(GET args ${i} kind)
    math(EXPR a "${i} + 1")
    if(kind STREQUAL "SLOW" OR kind STREQUAL "ALONE")
      list(GET args ${a} regex)
      list(APPEND rules "${kind}" "${regex}" "-")
      math(EXPR i "${i} + 2")
    else()
      math(EXPR b "${i} + 2")
      list(GET args ${a} first)
      list(GET args ${b} second)
      list(APPEND rules "${kind}" "${first}" "${second}")
      math(EXPR i "${i} + 3")
    endif()
  endwhile()
  string(REPLACE ";" "@" rules "${rules}")
  string(REPLACE ";" "@" launcher "${MIRAVELL_TEST_LAUNCHER}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.cmake")
  # Until the program is built, one case that fails says so (a build of some targets only, as the
  # ThreadSanitizer run makes, picks its own suite with -R).
  if(NOT EXISTS "${out}")
    file(WRITE "${out}" "add_test([=[${suite}.NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUT=${out} -DSUITE=${suite} "-DRULES=${rules}"
            "-DLAUNCHER=${launcher}" -DSKIPPED_EXIT=${MIRAVELL_SKIPPED_EXIT}
            -P ${PROJECT_SOURCE_DIR}/cmake/ListCases.cmake
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${out})
endfunction()
