# Configurations as records: saved from a device, compared, edited offline and downloaded in the
# order the description implies.
file(GLOB CONFIGURATION_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/configuration/*.cpp)
add_library(configuration STATIC ${CONFIGURATION_SOURCES})
target_link_libraries(configuration PUBLIC connection)
