# Test programs and benchmarks.
#
# A test program's files compile in batches (one translation unit includes several test files),
# so GoogleTest and the module and simulation headers are parsed, and their inline code compiled,
# once a batch rather than once a file. The files of a program therefore share one namespace
# scope: two files must not define the same file-local name (in an anonymous namespace or
# `static`) apart; give it one shared definition in a header, or a name of its own. Precompiled
# headers do not pay on top of the batches: making one costs a program more than its few
# batches save.
set(BW_TEST_BATCH_SIZE 8 CACHE STRING
  "Test files compiled together in one batch (0: a whole test program in one, 1: one a file)")

# bw_test_program(target [TIMEOUT seconds] [COST cost])
# Builds the test program in batches and registers its tests with CTest. TIMEOUT (default
# 120 s) ends a test that hangs; keep it at least five times the slowest test's time in the
# sanitizer build on two cores. COST (default 0) orders the start: CTest starts the dearest
# tests first, so the long matches do not run alone at the end.
function(bw_test_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;COST" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "bw_test_program(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  if(NOT arg_COST)
    set(arg_COST 0)
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${BW_TEST_BATCH_SIZE}
    BW_TEST_PROGRAM ON)
  gtest_discover_tests(${target} PROPERTIES TIMEOUT ${arg_TIMEOUT} COST ${arg_COST})
endfunction()

# Fails the configuration when a GoogleTest program was not registered with bw_test_program
# (its tests would have no timeout). Called once, after every directory is added.
function(bw_check_test_programs)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "EXECUTABLE")
        continue()
      endif()
      get_target_property(libraries ${target} LINK_LIBRARIES)
      get_target_property(registered ${target} BW_TEST_PROGRAM)
      if("GTest::gtest_main" IN_LIST libraries AND NOT registered)
        message(FATAL_ERROR "${target} links GoogleTest's main but is not registered with "
          "bw_test_program (cmake/BwTests.cmake), which gives its tests a timeout")
      endif()
    endforeach()
  endwhile()
endfunction()

# bw_add_benchmark(target sources...)
# A program run by hand to measure speed. The sanitizer build, which measures nothing, leaves
# it out of its default build (`--target NAME` still builds it).
function(bw_add_benchmark target)
  add_executable(${target} ${ARGN})
  if(BW_SANITIZE)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
