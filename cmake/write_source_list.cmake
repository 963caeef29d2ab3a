# Writes one list of sources.cmake to a file, one path a line relative to the source root, for
# the scripts that compile outside CMake:
#   cmake -DLIST=BRELLIN_INNER_SOURCES -DOUTPUT=FILE -P cmake/write_source_list.cmake
include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
if(NOT DEFINED LIST OR NOT DEFINED ${LIST} OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "usage: cmake -DLIST=<list of sources.cmake> -DOUTPUT=<file> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
set(lines)
foreach(source ${${LIST}})
  file(RELATIVE_PATH relative ${BRELLIN_SOURCE_ROOT} ${source})
  string(APPEND lines "${relative}\n")
endforeach()
file(WRITE ${OUTPUT} "${lines}")
