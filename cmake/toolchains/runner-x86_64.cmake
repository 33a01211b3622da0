# The static runner for x86-64 trees (host and host-musl): this machine's g++.
set(CMAKE_CXX_COMPILER g++)
