# scripts/run.sh installs only what building and running need; the packages only the tests use
# (GoogleTest, Benchmark, the fuzzing toolchain, the browser, its driver, Selenium, the MQTT
# broker, the PostgreSQL server) are the test command's. Run with -DSOURCE_DIR=<the source tree>.
cmake_minimum_required(VERSION 3.20)
set(test_only libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev chromium
    chromium-driver python3-selenium mosquitto postgresql)

foreach(mode build test)
  execute_process(COMMAND ${SOURCE_DIR}/scripts/setup.sh --list ${mode}
                  OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "scripts/setup.sh --list ${mode} failed")
  endif()
  string(REPLACE "\n" ";" ${mode}_packages "${listed}")
endforeach()

foreach(package IN LISTS test_only)
  if(package IN_LIST build_packages)
    message(FATAL_ERROR "the build set-up installs ${package}, which only the tests use")
  endif()
  if(NOT package IN_LIST test_packages)
    message(FATAL_ERROR "the test set-up does not install ${package}")
  endif()
endforeach()
foreach(package IN LISTS build_packages)
  if(NOT package IN_LIST test_packages)
    message(FATAL_ERROR "the test set-up lacks ${package}, which building needs")
  endif()
endforeach()

foreach(script_mode "run.sh;build" "test.sh;test")
  list(GET script_mode 0 script)
  list(GET script_mode 1 mode)
  file(READ ${SOURCE_DIR}/scripts/${script} text)
  if(NOT text MATCHES "scripts/setup.sh ${mode}")
    message(FATAL_ERROR "scripts/${script} does not set up with the ${mode} mode")
  endif()
endforeach()
