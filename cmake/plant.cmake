# The plant: a store of devices, readings, alerts and the audit trail on SQLite or PostgreSQL
# (store/, the engines behind one interface), and what ddhost keeps there (plant/).
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

file(GLOB STORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/store/*.cpp)
add_library(plant_store STATIC ${STORE_SOURCES})
target_include_directories(plant_store PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(plant_store PRIVATE PkgConfig::SQLITE3 PkgConfig::LIBPQ)

file(GLOB PLANT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plant/*.cpp)
add_library(plant STATIC ${PLANT_SOURCES})
target_link_libraries(plant PUBLIC plant_store ddhost_app)
