# Writes OUT, the runner's version and the commit it is built from; run at
# every build, it rewrites OUT only when that changes, so a build without a
# new commit recompiles nothing.
set(commit "unknown")
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE head RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT failed AND head)
  set(commit "${head}")
  execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND changes)
    string(APPEND commit "-modified")
  endif()
endif()
file(WRITE "${OUT}.new"
  "// Written by version.cmake at build time.\n"
  "#include \"version.h\"\n"
  "namespace posixrt {\n"
  "const char* const kVersion = \"${VERSION}\";\n"
  "const char* const kCommit = \"${commit}\";\n"
  "}  // namespace posixrt\n")
configure_file("${OUT}.new" "${OUT}" COPYONLY)
file(REMOVE "${OUT}.new")
