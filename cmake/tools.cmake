# ddhost: a command-line host that loads the driver module and shows what it describes.
# It drives the driver through the reference host, so it needs one.
if(NOT TARGET refhost)
  message(STATUS "ddhost: no reference host in this tree; ddhost is not built")
  return()
endif()

find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

file(GLOB DDHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp
     ${CMAKE_SOURCE_DIR}/tools/ui/*.cpp)
list(FILTER DDHOST_SOURCES EXCLUDE REGEX "/tools/ddhost\\.cpp$")

# `ddhost ui`: the browser page's files, compiled in; HTTP by the system's cpp-httplib.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
file(GLOB UI_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/ui/assets/*)
set(UI_ASSETS_SOURCE ${CMAKE_BINARY_DIR}/generated/ui_assets.cpp)
string(REPLACE ";" "|" UI_ASSET_LIST "${UI_ASSETS}")
add_custom_command(
  OUTPUT ${UI_ASSETS_SOURCE}
  COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${UI_ASSETS_SOURCE}" "-DFILES=${UI_ASSET_LIST}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  VERBATIM
  DEPENDS ${UI_ASSETS} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  COMMENT "Embedding the browser page's assets")
list(APPEND DDHOST_SOURCES ${UI_ASSETS_SOURCE})

# Everything but main, so that the tests can call the commands directly.
add_library(ddhost_lib STATIC ${DDHOST_SOURCES})
target_include_directories(ddhost_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(ddhost_lib PUBLIC refhost tarn_host tarn_wire connection configuration nlohmann_json::nlohmann_json
                                        CLI11::CLI11)
target_link_libraries(ddhost_lib PRIVATE PkgConfig::HTTPLIB)
target_compile_definitions(ddhost_lib PRIVATE TARN_VERSION="${PROJECT_VERSION}")

add_executable(ddhost ${CMAKE_SOURCE_DIR}/tools/ddhost.cpp)
target_link_libraries(ddhost PRIVATE ddhost_lib)
# The driver module is looked for next to the executable, so both land in one directory.
set_target_properties(ddhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
if(TARGET TARNQLX_D11950204)
  add_dependencies(ddhost TARNQLX_D11950204)
endif()
