# x86-64 musl through Debian's musl-gcc wrapper. The gcc driver (not g++)
# also compiles the suite's C++ sources, so no C++ runtime is ever linked.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER musl-gcc)
set(CMAKE_CXX_COMPILER musl-gcc)
set(POSIXRT_LIBC musl CACHE STRING "C library of the target")
