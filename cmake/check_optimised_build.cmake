# What a packager types: an optimised build with no options of ours. Warnings must stay warnings
# by default, and the sources that GCC's optimiser once misread must compile without a warning
# when warnings are errors (each is compiled alone, with the flags of that build; batches are off
# so that each source has a command of its own).
# Arguments: SOURCE_DIR, SCRATCH_DIR.
set(sources platform/resources.cpp hart/packed_ascii.cpp app/printable.cpp
            tests/methods/access_bodies_test.cpp tests/methods/transfer_bodies_test.cpp)

file(REMOVE_RECURSE ${SCRATCH_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH_DIR} -G Ninja
                        -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_TESTS=ON -DTARN_UNITY_BUILD=OFF
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring an optimised build failed: ${error}")
endif()
file(STRINGS ${SCRATCH_DIR}/CMakeCache.txt werror REGEX "^TARN_WARNINGS_AS_ERRORS:")
if(NOT werror STREQUAL "TARN_WARNINGS_AS_ERRORS:BOOL=OFF")
  message(FATAL_ERROR "warnings are errors by default: ${werror}")
endif()

file(READ ${SCRATCH_DIR}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(failures "")
foreach(source IN LISTS sources)
  set(found FALSE)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(NOT file STREQUAL "${SOURCE_DIR}/${source}")
      continue()
    endif()
    set(found TRUE)
    string(JSON command GET "${commands}" ${i} command)
    string(JSON directory GET "${commands}" ${i} directory)
    separate_arguments(command UNIX_COMMAND "${command}")
    # The object and dependency files go nowhere: drop -o, -MT and -MF with their values, -MD.
    set(compile "")
    set(skip FALSE)
    foreach(argument IN LISTS command)
      if(skip)
        set(skip FALSE)
      elseif(argument MATCHES "^-(o|MT|MF)$")
        set(skip TRUE)
      elseif(NOT argument STREQUAL "-MD")
        list(APPEND compile "${argument}")
      endif()
    endforeach()
    execute_process(COMMAND ${compile} -Werror -o /dev/null WORKING_DIRECTORY ${directory}
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
      string(APPEND failures "${source}:\n${error}\n")
    endif()
    break()
  endforeach()
  if(NOT found)
    string(APPEND failures "${source}: not in the build\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH_DIR})
if(failures)
  message(FATAL_ERROR "the optimised build warns:\n${failures}")
endif()
