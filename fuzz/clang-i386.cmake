# The fuzz build: clang in 32-bit mode, so the fuzzers run the plug-in's code as the host runs it.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/linux-i386.cmake)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
