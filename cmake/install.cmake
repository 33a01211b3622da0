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
# target's row (runner_cxx) brings everything it needs. What it is depends on
# that compiler alone, so the trees beside this one share one build of it per
# runner_cxx (build/static-runner/<runner_cxx>), made by whichever tree needs
# it first: at its install, or for what carries it (the LAVA tarball, a booted
# target's guest image), never by a plain build of the tree.
set(POSIXRT_STATIC_RUNNERS ${posixrt_build_root}/static-runner CACHE PATH
  "Where the static runners are built, one directory per runner_cxx of targets.tsv")
set(posixrt_static_runner ${POSIXRT_STATIC_RUNNERS}/${posixrt_row_runner_cxx})
set(posixrt_static_runner_command ${CMAKE_COMMAND} -D SOURCE=${PROJECT_SOURCE_DIR}
  -D BINARY=${posixrt_static_runner} -D TARGET=${POSIXRT_TARGET} -D VERSION=${PROJECT_VERSION}
  -D GENERATOR=${CMAKE_GENERATOR} -P ${PROJECT_SOURCE_DIR}/cmake/static_runner.cmake)
add_custom_target(posixrt_static_runner
  COMMAND ${posixrt_static_runner_command}
  BYPRODUCTS ${posixrt_static_runner}/posixrt/posixrt
  USES_TERMINAL
  VERBATIM)
# The same command, not a build of this tree: the guest image and the LAVA
# tarball install the tree in the midst of its own build.
list(JOIN posixrt_static_runner_command "]] [[" posixrt_static_runner_words)
install(CODE "
  execute_process(COMMAND [[${posixrt_static_runner_words}]] RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"the static runner in ${posixrt_static_runner} could not be built\")
  endif()")
install(PROGRAMS ${posixrt_static_runner}/posixrt/posixrt DESTINATION bin)
