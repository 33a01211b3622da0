# `cmake --build <tree> --target lava_tarball`: the installed tree of this
# target as posixrt-<target>.tar.gz in the build tree, for a LAVA job (or any
# device) to unpack at /. lava/ holds the job templates and test definition.
get_property(lava_programs GLOBAL PROPERTY posixrt_suite_targets)
add_custom_target(lava_tarball
  COMMAND sh ${PROJECT_SOURCE_DIR}/lava/make-tarball.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
    ${CMAKE_BINARY_DIR}/posixrt-${POSIXRT_TARGET}.tar.gz
  BYPRODUCTS ${CMAKE_BINARY_DIR}/posixrt-${POSIXRT_TARGET}.tar.gz
  COMMENT "Packing the installed tree as posixrt-${POSIXRT_TARGET}.tar.gz"
  VERBATIM)
add_dependencies(lava_tarball ${lava_programs} posixrt_static_runner)

# The test definition and job templates travel with the installed tree.
install(FILES ${PROJECT_SOURCE_DIR}/lava/posixrt.yaml ${PROJECT_SOURCE_DIR}/lava/qemu-job.yaml
  ${PROJECT_SOURCE_DIR}/lava/board-job.yaml DESTINATION lava)
