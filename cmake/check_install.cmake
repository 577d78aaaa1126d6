# Installs the build tree under a fresh prefix, then runs the installed ddhost from another
# directory, with no registry to fall back on: it must find its runtime library and the module
# by itself. Arguments: BUILD_DIR, PREFIX, BIN_DIR, MODULE_DIR.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${error}")
endif()

set(ENV{TARN_SERVER_REGISTRY} ${PREFIX}/no-registry)
unset(ENV{LD_LIBRARY_PATH})
execute_process(COMMAND ${PREFIX}/${BIN_DIR}/ddhost info WORKING_DIRECTORY ${PREFIX}/..
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
file(REMOVE_RECURSE ${PREFIX})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed ddhost failed (${result}): ${error}")
endif()
string(FIND "${output}" "Module ${PREFIX}/${MODULE_DIR}/TARNQLX_D11950204.so" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed ddhost did not use the installed module:\n${output}")
endif()
