# The static runner of an installed tree, built with the runner_cxx of the
# row POSIXRT_TARGET of targets.tsv: a static link with that g++ brings the
# C++ library that the target's own C library may not carry (musl trees).
include(${CMAKE_CURRENT_LIST_DIR}/../target_table.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES POSIXRT_TARGET)
posixrt_target_row(${POSIXRT_TARGET} row)
set(CMAKE_CXX_COMPILER ${row_runner_cxx})
# Another architecture than this machine's is cross-compiled.
if(row_cc AND NOT row_arch STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${row_arch})
endif()
