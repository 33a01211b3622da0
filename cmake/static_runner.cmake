# Brings the shared static runner in BINARY up to date (cmake -P, from a
# tree's build): configured once, with the runner toolchain of the row TARGET
# of targets.tsv, then built. Trees built at the same time wait for each other.
foreach(var SOURCE BINARY TARGET VERSION GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "static_runner.cmake: -D ${var}=... is missing")
  endif()
endforeach()
file(MAKE_DIRECTORY ${BINARY})
file(LOCK ${BINARY} DIRECTORY GUARD PROCESS TIMEOUT 3600 RESULT_VARIABLE locked)
if(NOT locked EQUAL 0)
  message(FATAL_ERROR "static_runner.cmake: cannot lock ${BINARY}: ${locked}")
endif()
if(NOT EXISTS ${BINARY}/build.ninja AND NOT EXISTS ${BINARY}/Makefile)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tools/static -B ${BINARY} -G ${GENERATOR}
      -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/toolchains/runner.cmake
      -DPOSIXRT_TARGET=${TARGET} -DPOSIXRT_VERSION=${VERSION} -DCMAKE_BUILD_TYPE=Release
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${BINARY}/CMakeCache.txt)
    message(FATAL_ERROR "static_runner.cmake: configuring the static runner in ${BINARY} failed")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target posixrt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "static_runner.cmake: building the static runner in ${BINARY} failed")
endif()
