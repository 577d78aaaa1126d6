find_package(benchmark REQUIRED)

file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(driver_bench ${BENCH_SOURCES})
target_link_libraries(driver_bench PRIVATE driver_core refhost benchmark::benchmark_main)
if(TARGET ddhost_lib)
  target_link_libraries(driver_bench PRIVATE ddhost_lib)
endif()
