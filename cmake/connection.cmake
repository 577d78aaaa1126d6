# The connected host: a live device behind a transport, identified, uploaded with the fewest
# transactions, read, written with the description's checks and monitored.
file(GLOB CONNECTION_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/connection/*.cpp)
add_library(connection STATIC ${CONNECTION_SOURCES})
target_link_libraries(connection PUBLIC tarn_wire)
