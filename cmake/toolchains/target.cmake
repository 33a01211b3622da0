# The toolchain of any target, from its row of targets.tsv: POSIXRT_TARGET
# names the row (the presets set it). The compiler driver compiles the
# suite's C++ sources too, so that no C++ runtime is ever linked; the
# launcher becomes the emulator the tests and the runner start programs with.
include(${CMAKE_CURRENT_LIST_DIR}/../target_table.cmake)
if(NOT POSIXRT_TARGET)
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: set POSIXRT_TARGET to a row of targets.tsv")
endif()
# try_compile projects read this file again and need the same row.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES POSIXRT_TARGET)
posixrt_target_row(${POSIXRT_TARGET} row)

# A relative sysroot is inside this build tree (or the one POSIXRT_TREE
# names, where another tree of the same target has it), where
# scripts/setup.sh unpacks the packages of another release; try_compile
# projects, whose binary directory is a scratch one, are handed the tree.
if(row_sysroot AND NOT IS_ABSOLUTE "${row_sysroot}")
  if(NOT POSIXRT_TREE)
    set(POSIXRT_TREE ${CMAKE_BINARY_DIR})
  endif()
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES POSIXRT_TREE)
  set(row_sysroot ${POSIXRT_TREE}/${row_sysroot})
  if(NOT EXISTS ${row_sysroot}/.packages)
    message(FATAL_ERROR "${POSIXRT_TARGET}: its packages are not unpacked into ${row_sysroot}; "
      "run scripts/setup.sh ${POSIXRT_TARGET} first")
  endif()
endif()
string(REPLACE "\${sysroot}" "${row_sysroot}" row_flags "${row_flags}")

# A row without its own compiler is this machine's: nothing to set up.
if(row_cc)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${row_arch})
  set(CMAKE_C_COMPILER ${row_cc})
  set(CMAKE_CXX_COMPILER ${row_cc})
  if(row_flags)
    set(CMAKE_C_FLAGS_INIT "${row_flags}")
    set(CMAKE_CXX_FLAGS_INIT "${row_flags}")
  endif()
  if(row_sysroot)
    set(CMAKE_FIND_ROOT_PATH ${row_sysroot})
    set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
    set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  endif()
endif()

if(row_launcher)
  separate_arguments(launcher UNIX_COMMAND "${row_launcher}")
  list(POP_FRONT launcher launcher_program)
  string(MAKE_C_IDENTIFIER "POSIXRT_LAUNCHER_${launcher_program}" launcher_var)
  string(TOUPPER ${launcher_var} launcher_var)
  find_program(${launcher_var} ${launcher_program} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${${launcher_var}} ${launcher})
endif()
