# On Windows every program carries a version resource (the Details tab in
# Explorer, what an installer compares), and the window its icon, packed from
# the same PNGs the Linux package installs. Elsewhere this does nothing.
#
#   kweave_windows_resource(TARGET "File description" [ICON])
function(kweave_windows_resource target description)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(arg "ICON" "" "" ${ARGN})
  set(KWEAVE_RC_DESCRIPTION "${description}")
  get_target_property(KWEAVE_RC_NAME ${target} OUTPUT_NAME)
  if(NOT KWEAVE_RC_NAME)
    set(KWEAVE_RC_NAME ${target})
  endif()
  set(KWEAVE_RC_ICON "")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resource.rc)
  if(arg_ICON)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    file(GLOB pngs ${PROJECT_SOURCE_DIR}/packaging/icons/*/kweave-control.png)
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
    add_custom_command(OUTPUT ${ico}
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows/png_to_ico.py ${ico} ${pngs}
      DEPENDS ${pngs} ${PROJECT_SOURCE_DIR}/packaging/windows/png_to_ico.py
      COMMENT "Packing the window's icon")
    set(KWEAVE_RC_ICON "1 ICON \"${ico}\"")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
