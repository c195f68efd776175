# kweave_version.h carries the project's version into the programs; linking
# kweave_version is all a program needs for its --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kweave_version.h.in
  ${CMAKE_BINARY_DIR}/generated/kweave_version.h @ONLY)
add_library(kweave_version INTERFACE)
target_include_directories(kweave_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
