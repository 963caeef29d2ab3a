# Removes the installed module ($DESTDIR honoured) and, outside a staging folder, updates gdk-pixbuf's
# cache so no program looks for it again. Run by the `uninstall` target.
set(module "$ENV{DESTDIR}${MODULE}")
if(EXISTS "${module}")
  file(REMOVE "${module}")
  message(STATUS "Removed ${module}")
else()
  message(STATUS "Not installed: ${module}")
endif()
if("$ENV{DESTDIR}" STREQUAL "")
  execute_process(COMMAND ${QUERY_LOADERS} --update-cache COMMAND_ERROR_IS_FATAL ANY)
endif()
