# Writes listorama-cli's completion script for one shell, as the build makes them for the
# package: cmake -DCLI=listorama-cli -DSHELL_NAME=bash -DOUTPUT=file -P Completion.cmake
execute_process(COMMAND ${CLI} --completion ${SHELL_NAME} OUTPUT_FILE ${OUTPUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "listorama-cli --completion ${SHELL_NAME} failed (${status})")
endif()
