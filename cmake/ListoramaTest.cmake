# add_listorama_test(NAME SOURCES... LIBS libs...)
# One GoogleTest executable, registered with ctest test by test, with what the tests share
# (tests/support: the scratch folder, the peer tools' rule).
function(add_listorama_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} listorama_test_support GTest::gtest GTest::gtest_main listorama_warnings)
  target_compile_definitions(${name} PRIVATE
    LISTORAMA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LISTORAMA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
