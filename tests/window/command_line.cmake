# --help and --version answer and end without a display; any other argument leaves
# the program to start as usual (here it finds no display and says so).
function(run expected_status)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${PROGRAM} ${ARGN}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 20)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "pelvanto ${ARGN}: exit status '${status}', output: ${output}, errors: ${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

run(0 --help)
if(NOT output MATCHES "^Usage: pelvanto \\[--help \\| --version \\| --background\\]\n" OR NOT errors STREQUAL "")
  message(FATAL_ERROR "--help printed: ${output}${errors}")
endif()
run(0 --version)
if(NOT output STREQUAL "pelvanto ${VERSION}\n" OR NOT errors STREQUAL "")
  message(FATAL_ERROR "--version printed: ${output}${errors}")
endif()
run(0 -x --version --help) # the first of the two counts
if(NOT output STREQUAL "pelvanto ${VERSION}\n")
  message(FATAL_ERROR "--version after another argument printed: ${output}")
endif()
foreach(ignored "--verbose" "file.dat" "-- --help")
  separate_arguments(arguments UNIX_COMMAND "${ignored}")
  run(1 ${arguments})
  if(NOT errors MATCHES "needs a graphical display" OR NOT output STREQUAL "")
    message(FATAL_ERROR "pelvanto ${ignored}: ${output}${errors}")
  endif()
endforeach()
