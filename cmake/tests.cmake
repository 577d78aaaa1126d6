find_package(GTest REQUIRED)
include(GoogleTest)

# The browser test's files (its screenshots, chromedriver's log, the browser's profile).
set(TARN_BROWSER_DIR ${CMAKE_BINARY_DIR}/ui-browser)

# One test program per folder of tests/ (tests/platform -> platform_tests, ...).
file(GLOB TEST_AREAS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(area_dir IN LISTS TEST_AREAS)
  if(NOT IS_DIRECTORY ${area_dir})
    continue()
  endif()
  get_filename_component(area ${area_dir} NAME)
  if(area STREQUAL "support")
    continue()
  endif()
  file(GLOB area_sources CONFIGURE_DEPENDS ${area_dir}/*.cpp)
  if(NOT area_sources)
    continue()
  endif()
  add_executable(${area}_tests ${area_sources})
  target_link_libraries(${area}_tests PRIVATE driver_core GTest::gtest_main GTest::gmock)
  if(TARGET refhost)
    target_link_libraries(${area}_tests PRIVATE refhost)
  endif()
  if(TARGET TARNQLX_D11950204)
    add_dependencies(${area}_tests TARNQLX_D11950204)
    target_compile_definitions(${area}_tests PRIVATE
      TARN_DRIVER_MODULE="$<TARGET_FILE:TARNQLX_D11950204>")
  endif()
  if(TARGET ddhost)
    add_dependencies(${area}_tests ddhost)
    target_compile_definitions(${area}_tests PRIVATE TARN_DDHOST="$<TARGET_FILE:ddhost>")
  endif()
  # tests/leftovers/ looks, after every other test, for a process a test left running.
  if(area STREQUAL "leftovers")
    set(fixture FIXTURES_CLEANUP TarnProcesses)
    target_compile_definitions(${area}_tests PRIVATE TARN_BROWSER_DIR="${TARN_BROWSER_DIR}")
    if(NOT TARGET ddhost)
      target_compile_definitions(${area}_tests PRIVATE TARN_DDHOST="")
    endif()
  else()
    set(fixture FIXTURES_REQUIRED TarnProcesses)
  endif()
  gtest_discover_tests(${area}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TARN_SERVER_REGISTRY=${CMAKE_BINARY_DIR}/test-registry" ${fixture})
endforeach()

if(TARGET ddhost_cli AND TARGET ddhost_tests)
  target_link_libraries(ddhost_tests PRIVATE ddhost_cli)
endif()

if(TARGET ddhost_cli AND TARGET faults_tests)
  target_link_libraries(faults_tests PRIVATE ddhost_cli)
endif()

if(TARGET tarn_wire AND TARGET wire_tests)
  target_link_libraries(wire_tests PRIVATE tarn_wire ddhost_cli)
endif()

if(TARGET connection AND TARGET connection_tests)
  target_link_libraries(connection_tests PRIVATE connection ddhost_cli)
endif()

if(TARGET connection AND TARGET serial_tests)
  target_link_libraries(serial_tests PRIVATE connection ddhost_cli)
endif()

if(TARGET configuration AND TARGET configuration_tests)
  target_link_libraries(configuration_tests PRIVATE configuration connection ddhost_cli)
endif()

if(TARGET ddhost_cli AND TARGET ui_tests)
  target_link_libraries(ui_tests PRIVATE ddhost_cli)
endif()

# `ddhost ui` in a real browser, when the machine has Debian's Chromium, its driver and Selenium.
find_program(TARN_CHROMIUM chromium)
find_program(TARN_CHROMEDRIVER chromedriver)
find_program(TARN_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(TARGET ddhost AND TARN_CHROMIUM AND TARN_CHROMEDRIVER AND TARN_SYSTEM_PYTHON)
  execute_process(COMMAND ${TARN_SYSTEM_PYTHON} -c "import selenium"
                  RESULT_VARIABLE TARN_NO_SELENIUM OUTPUT_QUIET ERROR_QUIET)
  if(TARN_NO_SELENIUM EQUAL 0)
    add_test(NAME UiBrowser.EndToEnd
             COMMAND ${TARN_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tests/ui/browser_test.py
                     --ddhost $<TARGET_FILE:ddhost> --chromium ${TARN_CHROMIUM}
                     --chromedriver ${TARN_CHROMEDRIVER} --out ${TARN_BROWSER_DIR})
    set_tests_properties(UiBrowser.EndToEnd PROPERTIES TIMEOUT 660 SKIP_RETURN_CODE 77
                         FIXTURES_REQUIRED TarnProcesses)
  endif()
endif()

# Every `$ ddhost ...` example of README.md and docs/, run and its output compared.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET ddhost AND Python3_Interpreter_FOUND)
  add_test(NAME Docs.EveryExampleRuns
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/docs/run_examples.py
                   --ddhost $<TARGET_FILE:ddhost> --root ${CMAKE_SOURCE_DIR})
  set_tests_properties(Docs.EveryExampleRuns PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED TarnProcesses)
endif()

add_test(NAME Build.APackagersOptimisedBuild
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -DSCRATCH_DIR=${CMAKE_BINARY_DIR}/optimised-build-check
                 -P ${CMAKE_SOURCE_DIR}/cmake/check_optimised_build.cmake)

# Mistakes the compiler must reject: each file under tests/compile_errors/ (not a test program)
# says in its first line the message its compilation must fail with ("// expect: ...").
file(GLOB TARN_COMPILE_ERRORS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/compile_errors/*.cxx)
foreach(source IN LISTS TARN_COMPILE_ERRORS)
  get_filename_component(case ${source} NAME_WE)
  file(STRINGS ${source} expect LIMIT_COUNT 1 REGEX "^// expect: ")
  string(REPLACE "// expect: " "" expect "${expect}")
  add_test(NAME CompileErrors.${case}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${CMAKE_SOURCE_DIR} ${source})
  set_tests_properties(CompileErrors.${case} PROPERTIES PASS_REGULAR_EXPRESSION "${expect}")
endforeach()
