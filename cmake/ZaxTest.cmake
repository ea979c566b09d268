# zax_add_test(NAME SOURCES... LIBS... [QT_MAIN] [WIDGETS] [TIMEOUT s]) — one GoogleTest
# executable per tested folder, registered with CTest case by case under the prefix "NAME.".
# QT_MAIN runs the tests inside a QCoreApplication (event loop, sockets, timers); WIDGETS inside a
# QApplication on Qt's offscreen platform, so widget tests need no display.
function(zax_add_test name)
  cmake_parse_arguments(ARG "WIDGETS;QT_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(ARG_WIDGETS)
    set(ARG_QT_MAIN TRUE)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zax_options ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT_MAIN)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp")
    target_link_libraries(${name} PRIVATE Qt6::Core)
    if(ARG_WIDGETS)
      target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
      target_compile_definitions(${name} PRIVATE ZAX_TEST_WIDGETS=1)
    endif()
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(env "")
  if(ARG_WIDGETS)
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
