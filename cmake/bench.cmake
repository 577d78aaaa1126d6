find_package(benchmark REQUIRED)

# One program for every benchmark, so that one run reports every figure and its summary.
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(driver_bench ${BENCH_SOURCES})
target_link_libraries(driver_bench PRIVATE driver_core refhost ddhost_cli benchmark::benchmark)
if(TARGET TARNQLX_D11950204)
  add_dependencies(driver_bench TARNQLX_D11950204)
  target_compile_definitions(driver_bench PRIVATE
    TARN_DRIVER_MODULE="$<TARGET_FILE:TARNQLX_D11950204>")
endif()
# The serial-line upload runs `ddhost serve --pty` beside it.
if(TARGET ddhost)
  add_dependencies(driver_bench ddhost)
  target_compile_definitions(driver_bench PRIVATE TARN_DDHOST="$<TARGET_FILE:ddhost>")
endif()
