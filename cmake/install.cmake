# cmake --install <tree> --prefix DIR makes DIR a tree that runs anywhere the
# target's architecture runs: the programs and the catalogue under suite/, a
# posixrt-target.txt whose paths are relative to DIR, the target's baseline
# under baselines/, and bin/posixrt, the runner linked statically for that
# architecture, which takes DIR as its tree wherever DIR has been copied.
get_property(posixrt_programs GLOBAL PROPERTY posixrt_suite_targets)
foreach(program IN LISTS posixrt_programs)
  get_target_property(dir ${program} RUNTIME_OUTPUT_DIRECTORY)
  file(RELATIVE_PATH destination ${CMAKE_BINARY_DIR} ${dir})
  install(TARGETS ${program} RUNTIME DESTINATION ${destination})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/suite/catalogue.tsv DESTINATION suite)

# On the device the programs run natively; --emulator runs them elsewhere.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/installed/posixrt-target.txt CONTENT
  "target ${POSIXRT_TARGET}\nlibc ${POSIXRT_LIBC}\n${posixrt_target_facts}emulator \nsuite suite\nfaultlib \n")
install(FILES ${CMAKE_BINARY_DIR}/installed/posixrt-target.txt DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/tests/baselines/${POSIXRT_TARGET}.baseline)
  install(FILES ${PROJECT_SOURCE_DIR}/tests/baselines/${POSIXRT_TARGET}.baseline DESTINATION baselines)
endif()

# The runner is C++ with its standard library, which the target's own C
# library may not carry (musl trees): a static link with the g++ of the
# target's row (runner_cxx) brings everything it needs. It is most of a
# tree's build time; a tree that is never installed (the test command's trees
# of targets whose checks are "links") can do without it.
option(POSIXRT_STATIC_RUNNER "Build the static runner an installed tree carries" ON)
if(NOT POSIXRT_STATIC_RUNNER)
  return()
endif()
include(ExternalProject)
ExternalProject_Add(posixrt_static_runner
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/static
  BINARY_DIR ${CMAKE_BINARY_DIR}/static-runner
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/runner.cmake
    -DPOSIXRT_TARGET=${POSIXRT_TARGET}
    -DPOSIXRT_VERSION=${PROJECT_VERSION}
    -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target posixrt
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
install(PROGRAMS ${CMAKE_BINARY_DIR}/static-runner/posixrt/posixrt DESTINATION bin)
