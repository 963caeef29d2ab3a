# The product's source files, listed here once for every build that compiles them: the module and
# test builds (CMakeLists.txt), the fuzz builds (fuzz/CMakeLists.txt) and the 64-bit thread
# checker (scripts/test.d/55-threads.sh, through write_source_list.cmake).
#   BRELLIN_CODEC_SOURCES    dds/, the codec: a library of its own, clean at any pointer size
#   BRELLIN_PARALLEL_SOURCES parallel/, the band runner on the process's worker budget
#   BRELLIN_THUMBNAIL_SOURCES thumbnail/, the level choice, fit and box filter of the desktop tool and the
#                            shell's thumbnail provider
#   BRELLIN_QT_HANDLER_SOURCES qt/ but its plug-in object: the Qt handler, for the plug-in and the fuzz target
#   BRELLIN_INNER_SOURCES    graphics/ with parallel/ and the codec: they hold no host record, so they build at
#                            any pointer size
#   BRELLIN_PRODUCT_SOURCES  every layer, as this system builds it
# Only a Windows build compiles the files of the system's windows and of Direct3D 9.
get_filename_component(BRELLIN_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# A script run cannot ask to be run again when files come or go.
if(CMAKE_SCRIPT_MODE_FILE)
  set(brellin_glob_mode)
else()
  set(brellin_glob_mode CONFIGURE_DEPENDS)
endif()

file(GLOB BRELLIN_CODEC_SOURCES ${brellin_glob_mode} ${BRELLIN_SOURCE_ROOT}/dds/*.cpp)
file(GLOB BRELLIN_PARALLEL_SOURCES ${brellin_glob_mode} ${BRELLIN_SOURCE_ROOT}/parallel/*.cpp)
file(GLOB BRELLIN_THUMBNAIL_SOURCES ${brellin_glob_mode} ${BRELLIN_SOURCE_ROOT}/thumbnail/*.cpp)
file(GLOB BRELLIN_QT_HANDLER_SOURCES ${brellin_glob_mode} ${BRELLIN_SOURCE_ROOT}/qt/*.cpp)
list(FILTER BRELLIN_QT_HANDLER_SOURCES EXCLUDE REGEX "/dds_plugin\\.cpp$")
file(GLOB BRELLIN_INNER_SOURCES ${brellin_glob_mode} ${BRELLIN_SOURCE_ROOT}/graphics/*.cpp)
list(APPEND BRELLIN_INNER_SOURCES ${BRELLIN_PARALLEL_SOURCES} ${BRELLIN_CODEC_SOURCES})
file(GLOB BRELLIN_PRODUCT_SOURCES ${brellin_glob_mode}
     ${BRELLIN_SOURCE_ROOT}/plugin/*.cpp ${BRELLIN_SOURCE_ROOT}/image/*.cpp ${BRELLIN_SOURCE_ROOT}/decode/*.cpp)
list(APPEND BRELLIN_PRODUCT_SOURCES ${BRELLIN_INNER_SOURCES})
if(NOT WIN32)
  foreach(list BRELLIN_INNER_SOURCES BRELLIN_PRODUCT_SOURCES)
    list(FILTER ${list} EXCLUDE REGEX "(_win32|d3d9_[a-z_]*)\\.cpp$")
  endforeach()
endif()
list(SORT BRELLIN_PRODUCT_SOURCES)
