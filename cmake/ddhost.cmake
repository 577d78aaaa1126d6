# ddhost: the host application (app/) and its two front ends, the command line (cli/) and the
# browser page (ui/). It drives the driver through the reference host, so it needs one.
if(NOT TARGET refhost)
  message(STATUS "ddhost: no reference host in this tree; ddhost is not built")
  return()
endif()

find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# The host application: everything a front end shares; no options, terminals or HTTP.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
add_library(ddhost_app STATIC ${APP_SOURCES})
target_include_directories(ddhost_app PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(ddhost_app PUBLIC refhost tarn_host tarn_wire connection configuration
                                        nlohmann_json::nlohmann_json)
target_compile_definitions(ddhost_app PRIVATE TARN_VERSION="${PROJECT_VERSION}")

find_package(PkgConfig REQUIRED)
include(${CMAKE_SOURCE_DIR}/cmake/plant.cmake)

# The browser page: its files compiled in; HTTP by the system's cpp-httplib.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
file(GLOB UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/*.cpp)
file(GLOB UI_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/assets/*)
set(UI_ASSETS_SOURCE ${CMAKE_BINARY_DIR}/generated/ui_assets.cpp)
string(REPLACE ";" "|" UI_ASSET_LIST "${UI_ASSETS}")
add_custom_command(
  OUTPUT ${UI_ASSETS_SOURCE}
  COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${UI_ASSETS_SOURCE}" "-DFILES=${UI_ASSET_LIST}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  VERBATIM
  DEPENDS ${UI_ASSETS} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  COMMENT "Embedding the browser page's assets")
add_library(ddhost_ui STATIC ${UI_SOURCES} ${UI_ASSETS_SOURCE})
target_link_libraries(ddhost_ui PUBLIC ddhost_app)
target_link_libraries(ddhost_ui PRIVATE PkgConfig::HTTPLIB)

# The command line: every verb but main, so that the tests can call the commands directly.
file(GLOB CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cli/*.cpp)
list(FILTER CLI_SOURCES EXCLUDE REGEX "/cli/ddhost\\.cpp$")
add_library(ddhost_cli STATIC ${CLI_SOURCES})
target_link_libraries(ddhost_cli PUBLIC ddhost_app ddhost_ui plant bus CLI11::CLI11)
target_compile_definitions(ddhost_cli PRIVATE TARN_VERSION="${PROJECT_VERSION}")

add_executable(ddhost ${CMAKE_SOURCE_DIR}/cli/ddhost.cpp)
target_link_libraries(ddhost PRIVATE ddhost_cli)
# The driver module is looked for next to the executable, so both land in one directory.
set_target_properties(ddhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
if(TARGET TARNQLX_D11950204)
  add_dependencies(ddhost TARNQLX_D11950204)
endif()
