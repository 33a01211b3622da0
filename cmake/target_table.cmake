# Reading targets.tsv, the table of every target's facts, from CMake: the
# toolchain files, the top-level project and the checks all take a target's
# facts from here and nowhere else.
set(POSIXRT_TARGET_TABLE ${CMAKE_CURRENT_LIST_DIR}/../targets.tsv)
get_filename_component(POSIXRT_TARGET_TABLE ${POSIXRT_TARGET_TABLE} ABSOLUTE)
set(posixrt_target_columns name libc version arch abi cc flags sysroot launcher runner_cxx packages kernel checks)

# The names of the targets, in table order, into out_var.
function(posixrt_target_names out_var)
  file(STRINGS ${POSIXRT_TARGET_TABLE} lines REGEX "^[^#]")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^\t]+" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# Sets <prefix>_<column> for every column of the row called name ("-" becomes
# empty); stops the configuration, naming what is known, when there is none.
function(posixrt_target_row name prefix)
  file(STRINGS ${POSIXRT_TARGET_TABLE} lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    string(REPLACE "\t" ";" columns "${line}")
    list(GET columns 0 row_name)
    if(NOT row_name STREQUAL name)
      continue()
    endif()
    list(LENGTH columns count)
    list(LENGTH posixrt_target_columns expected)
    if(NOT count EQUAL expected)
      message(FATAL_ERROR "${POSIXRT_TARGET_TABLE}: the row of ${name} has ${count} columns, "
        "expected ${expected} (${posixrt_target_columns})")
    endif()
    foreach(column IN LISTS posixrt_target_columns)
      list(POP_FRONT columns value)
      if(value STREQUAL "-")
        set(value "")
      endif()
      set(${prefix}_${column} "${value}" PARENT_SCOPE)
    endforeach()
    return()
  endforeach()
  posixrt_target_names(known)
  list(JOIN known ", " known)
  message(FATAL_ERROR "POSIXRT_TARGET '${name}' is not in ${POSIXRT_TARGET_TABLE} (known: ${known})")
endfunction()
