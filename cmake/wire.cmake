# The wire, on the host side and never inside the driver: the HART protocol as pure functions
# over bytes (hart/), the codec between the host's computed command objects and bytes
# (hostcomm/), and the transports (transport/).

file(GLOB HART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hart/*.cpp)
add_library(hart STATIC ${HART_SOURCES})
target_include_directories(hart PUBLIC ${CMAKE_SOURCE_DIR})

# The codec itself needs only the host interfaces; its reference-host adapter needs refhost.
file(GLOB HOSTCOMM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hostcomm/*.cpp)
list(FILTER HOSTCOMM_SOURCES EXCLUDE REGEX "/hostcomm/(session_host|exchange)\\.cpp$")
add_library(hostcomm_core STATIC ${HOSTCOMM_SOURCES})
target_link_libraries(hostcomm_core PUBLIC hart tarn_host)

if(TARN_FUZZ)
  return()
endif()

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
find_package(Threads REQUIRED)
file(GLOB TRANSPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/transport/*.cpp)
add_library(transport STATIC ${TRANSPORT_SOURCES})
target_include_directories(transport SYSTEM PUBLIC ${ASIO_INCLUDE_DIR})
target_compile_definitions(transport PUBLIC ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(transport PUBLIC hart Threads::Threads)

add_library(hostcomm STATIC ${CMAKE_SOURCE_DIR}/hostcomm/session_host.cpp
                            ${CMAKE_SOURCE_DIR}/hostcomm/exchange.cpp)
target_link_libraries(hostcomm PUBLIC hostcomm_core refhost transport)

# The simulated transmitter.
find_package(nlohmann_json 3 REQUIRED)
file(GLOB SIMULATOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simulator/*.cpp)
add_library(simulator STATIC ${SIMULATOR_SOURCES})
target_link_libraries(simulator PUBLIC hostcomm transport nlohmann_json::nlohmann_json)

# Everything of the wire, for ddhost and the tests.
add_library(tarn_wire INTERFACE)
target_link_libraries(tarn_wire INTERFACE hostcomm transport simulator)
