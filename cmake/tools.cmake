# ddhost: a command-line host that loads the driver module and shows what it describes.
# It drives the driver through the reference host, so it needs one.
if(NOT TARGET refhost)
  message(STATUS "ddhost: no reference host in this tree; ddhost is not built")
  return()
endif()

find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

file(GLOB DDHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
list(FILTER DDHOST_SOURCES EXCLUDE REGEX "/tools/ddhost\\.cpp$")

# Everything but main, so that the tests can call the commands directly.
add_library(ddhost_lib STATIC ${DDHOST_SOURCES})
target_include_directories(ddhost_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(ddhost_lib PUBLIC refhost tarn_host tarn_wire connection nlohmann_json::nlohmann_json
                                        CLI11::CLI11)
target_compile_definitions(ddhost_lib PRIVATE TARN_VERSION="${PROJECT_VERSION}")

add_executable(ddhost ${CMAKE_SOURCE_DIR}/tools/ddhost.cpp)
target_link_libraries(ddhost PRIVATE ddhost_lib)
# The driver module is looked for next to the executable, so both land in one directory.
set_target_properties(ddhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
if(TARGET TARNQLX_D11950204)
  add_dependencies(ddhost TARNQLX_D11950204)
endif()
