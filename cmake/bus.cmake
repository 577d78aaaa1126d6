# The plant's message bus: readings and alerts published to an MQTT broker through the system's
# libmosquitto. Depends on nothing of ours.
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
file(GLOB BUS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bus/*.cpp)
add_library(bus STATIC ${BUS_SOURCES})
target_include_directories(bus PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(bus PUBLIC nlohmann_json::nlohmann_json PRIVATE PkgConfig::MOSQUITTO)
