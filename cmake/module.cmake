# The driver module TARNQLX_D11950204.so: the four exports, the class objects, the driver and the
# resources that the generator builds at build time into the module's resource section.

add_executable(tarn_resource_generator
  ${CMAKE_SOURCE_DIR}/resources/generator/generate_resources.cpp
  ${CMAKE_SOURCE_DIR}/resources/generator/icons.cpp)
target_link_libraries(tarn_resource_generator PRIVATE tarn_host)

set(TARN_MODULE_RESOURCES ${CMAKE_BINARY_DIR}/generated/module_resources.cpp)
add_custom_command(
  OUTPUT ${TARN_MODULE_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND tarn_resource_generator ${TARN_MODULE_RESOURCES}
  DEPENDS tarn_resource_generator
  COMMENT "Generating the module resources"
  VERBATIM)

file(GLOB TARN_MODULE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/driver/module/*.cpp)
set(TARN_MODULE_EXPORTS ${CMAKE_SOURCE_DIR}/driver/module/exports.map)

add_library(TARNQLX_D11950204 MODULE ${TARN_MODULE_SOURCES} ${TARN_MODULE_RESOURCES})
target_link_libraries(TARNQLX_D11950204 PRIVATE driver_core)
target_link_options(TARNQLX_D11950204 PRIVATE
  -Wl,--version-script=${TARN_MODULE_EXPORTS} -Wl,--no-undefined)
# Next to ddhost, which looks for the module beside its own executable.
set_target_properties(TARNQLX_D11950204 PROPERTIES
  PREFIX ""
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS ${TARN_MODULE_EXPORTS}
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
