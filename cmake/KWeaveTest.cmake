# One place that registers tests: label, time limit and the offscreen Qt
# platform, so every suite runs the same way under CTest.
function(kweave_add_gtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_property(GLOBAL APPEND PROPERTY KWEAVE_GTEST_PROGRAMS ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The GoogleTest programs this build has, one "target path" a line, in
# gtest-programs.txt of the build tree: scripts/build-windows builds them and
# scripts/test-windows --all runs them. Called once every suite is added.
function(kweave_write_gtest_program_list)
  get_property(programs GLOBAL PROPERTY KWEAVE_GTEST_PROGRAMS)
  set(lines "")
  foreach(program IN LISTS programs)
    string(APPEND lines "${program} $<TARGET_FILE:${program}>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/gtest-programs.txt CONTENT "${lines}")
endfunction()
