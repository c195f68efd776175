# Installs a gzip-compressed copy of a file, as Debian wants manual pages and
# changelogs. -n leaves the name and time out, so the same input always gives
# the same bytes.
function(kweave_gzip_for_install target input)
  cmake_parse_arguments(ARG "" "DESTINATION;RENAME" "" ${ARGN})
  get_filename_component(name ${input} NAME)
  if(ARG_RENAME)
    set(name ${ARG_RENAME})
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gz
    COMMAND gzip -9nc ${input} > ${output}
    DEPENDS ${input}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${ARG_DESTINATION})
endfunction()
