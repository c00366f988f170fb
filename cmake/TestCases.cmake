# Registers a test program's cases with ctest one by one, so that ctest runs them in parallel.
# Cases that share what is costly to start (a sound server) run together in one process; cases
# that must not run beside each other say so with a resource lock. The list is made after each
# build, from the program's own --gtest_list_tests, so a new case needs no line here.
#
# miravell_test_cases(<target> <suite>
#   [GROUP <name> <regex>]...  cases whose full name matches share one process, named <suite>.<name>
#   [LOCK <regex> <lock>]...    cases that match take the resource lock
#   [SLOW <regex>])             cases that match are labelled slow; the others fast
function(miravell_test_cases target suite)
  set(rules "")
  set(args ${ARGN})
  list(LENGTH args n)
  set(i 0)
  while(i LESS n)
    list(GET args ${i} kind)
    math(EXPR a "${i} + 1")
    if(kind STREQUAL "SLOW")
      list(GET args ${a} regex)
      list(APPEND rules "SLOW" "${regex}" "-")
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
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUT=${out} -DSUITE=${suite} "-DRULES=${rules}"
            -P ${PROJECT_SOURCE_DIR}/cmake/ListCases.cmake
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${out})
endfunction()
