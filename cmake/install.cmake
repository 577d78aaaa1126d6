# `cmake --install`: ddhost in bin/, the runtime library in lib/, the driver module in lib/tarn/.
# Each finds the others relative to its own place, so the tree works under any prefix.
include(GNUInstallDirs)

set(TARN_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tarn)
install(TARGETS tarnrt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

if(TARGET TARNQLX_D11950204)
  file(RELATIVE_PATH module_to_lib /${TARN_MODULE_INSTALL_DIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(TARNQLX_D11950204 PROPERTIES INSTALL_RPATH "$ORIGIN/${module_to_lib}")
  install(TARGETS TARNQLX_D11950204 LIBRARY DESTINATION ${TARN_MODULE_INSTALL_DIR})
endif()

if(TARGET ddhost)
  file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH bin_to_module /${CMAKE_INSTALL_BINDIR} /${TARN_MODULE_INSTALL_DIR})
  set_target_properties(ddhost PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  # ddhost looks for the module in this directory, relative to its own, when none is beside it.
  target_compile_definitions(ddhost_app PRIVATE TARN_MODULE_DIR_FROM_BIN="${bin_to_module}")
  install(TARGETS ddhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  if(TARN_BUILD_TESTS)
    add_test(NAME Install.DdhostFindsTheModuleAndTheRuntimeFromAnywhere
             COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                     -DPREFIX=${CMAKE_BINARY_DIR}/install-test
                     -DMODULE_DIR=${TARN_MODULE_INSTALL_DIR} -DBIN_DIR=${CMAKE_INSTALL_BINDIR}
                     -P ${CMAKE_SOURCE_DIR}/cmake/check_install.cmake)
  endif()
endif()
