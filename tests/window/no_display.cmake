# Without a display the program must say so plainly and fail, not abort inside Qt.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${PROGRAM}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 20)
if(status EQUAL 0 OR NOT errors MATCHES "needs a graphical display")
  message(FATAL_ERROR "exit status '${status}', standard error: ${errors}")
endif()
