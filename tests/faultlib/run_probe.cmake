# Runs the probe of one tree with its fault library and the rules of
# probe.faults, and compares its standard output with probe.expected.
# -D TREE=<build tree> -D SOURCE=<this directory>
file(STRINGS ${TREE}/posixrt-target.txt lines)
set(emulator "")
foreach(line IN LISTS lines)
  if(line MATCHES "^emulator (.+)$")
    separate_arguments(emulator UNIX_COMMAND "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^faultlib (.+)$")
    set(faultlib "${CMAKE_MATCH_1}")
  endif()
endforeach()
# One rule a line: a ';' would split the value into a CMake list.
file(READ ${SOURCE}/probe.faults rules)
set(probe ${TREE}/tests/faultlib/faultlib_probe)
if(emulator)
  # The preload must reach the guest only; the rules reach it through the
  # environment, which the emulator hands on.
  set(command ${CMAKE_COMMAND} -E env POSIXRT_FAULTS=${rules}
      ${emulator} -E LD_PRELOAD=${faultlib} ${probe})
else()
  set(command ${CMAKE_COMMAND} -E env POSIXRT_FAULTS=${rules} LD_PRELOAD=${faultlib} ${probe})
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${SOURCE}/probe.expected expected)
if(NOT rc STREQUAL "0" OR NOT out STREQUAL expected OR NOT err STREQUAL "")
  message(FATAL_ERROR "fault library probe of ${TREE}: exit ${rc}\n"
    "--- expected\n${expected}--- got\n${out}--- stderr\n${err}")
endif()
message(STATUS "fault library probe of ${TREE}: every rule took effect")
