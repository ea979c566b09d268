# zax_add_test(NAME SOURCES... LIBS... [QT_MAIN] [WIDGETS] [TIMEOUT s] [DEVICE_PORTS filter]) — one
# GoogleTest executable per tested folder, registered with CTest case by case under the prefix
# "NAME.".
# QT_MAIN runs the tests inside a QCoreApplication (event loop, sockets, timers); WIDGETS inside a
# QApplication on Qt's offscreen platform, so widget tests need no display.
# DEVICE_PORTS names (as a GoogleTest filter, "*" for all) the cases that run zax-devsim: they get
# ZAX_TEST_DEVICE_PORTS=1, and the test main opens the device's ports below 1024 for them, in a
# private user and network namespace when the user may not bind them, or skips them saying why
# (exit status ZAX_TEST_SKIPPED_EXIT_CODE).
# CONSOLE_HOST: those cases run a console against the simulator; they get a private network
# namespace where one can be made (see tests/support/DevicePorts.h).
set(ZAX_TEST_SKIPPED_EXIT_CODE 77)

# zax_test_support: the header-only helpers of tests/ (fakes of the link's ports and the like), also
# used by the fuzz targets and the benchmarks, which include them as "support/<name>.h".
add_library(zax_test_support INTERFACE)
target_include_directories(zax_test_support INTERFACE "${PROJECT_SOURCE_DIR}/tests")

function(zax_add_test name)
  cmake_parse_arguments(ARG "WIDGETS;QT_MAIN;CONSOLE_HOST" "TIMEOUT;DEVICE_PORTS" "SOURCES;LIBS" ${ARGN})
  if(ARG_WIDGETS OR ARG_DEVICE_PORTS)
    set(ARG_QT_MAIN TRUE)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zax_options zax_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT_MAIN)
    target_sources(${name} PRIVATE
      "${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp"
      "${PROJECT_SOURCE_DIR}/tests/support/DevicePorts.cpp")
    target_link_libraries(${name} PRIVATE Qt6::Core)
    target_compile_definitions(${name} PRIVATE ZAX_TEST_SKIPPED_EXIT_CODE=${ZAX_TEST_SKIPPED_EXIT_CODE})
    if(ARG_WIDGETS)
      target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
      target_compile_definitions(${name} PRIVATE ZAX_TEST_WIDGETS=1)
    endif()
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_WIDGETS)
    list(APPEND properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT ARG_DEVICE_PORTS)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
    return()
  endif()
  if(NOT ARG_DEVICE_PORTS STREQUAL "*")
    gtest_discover_tests(${name} TEST_PREFIX "${name}." TEST_FILTER "-${ARG_DEVICE_PORTS}"
      DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  endif()
  set(ports_value 1)
  if(ARG_CONSOLE_HOST)
    set(ports_value private)
  endif()
  # A property of its own: the properties reach set_tests_properties as one flat list, in which a
  # second ENVIRONMENT entry would be taken for a property name.
  gtest_discover_tests(${name} TEST_PREFIX "${name}." TEST_FILTER "${ARG_DEVICE_PORTS}"
    DISCOVERY_MODE PRE_TEST PROPERTIES ${properties} ENVIRONMENT_MODIFICATION "ZAX_TEST_DEVICE_PORTS=set:${ports_value}" SKIP_RETURN_CODE ${ZAX_TEST_SKIPPED_EXIT_CODE})
endfunction()
