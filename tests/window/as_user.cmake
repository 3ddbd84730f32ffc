# Runs PROGRAM with ARGS as an ordinary user: as the user "nobody" when started by root
# (CI runs as root), as it is otherwise. The program checks for itself that it is not root.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(command ${PROGRAM} ${ARGS})
if(uid STREQUAL "0")
  set(command setpriv --reuid=65534 --regid=65534 --clear-groups ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command}: exit status '${status}'")
endif()
