# Sanitized builds of the whole tree. KWEAVE_SANITIZE=address builds with the
# address and undefined-behaviour sanitizers together (leaks are checked at
# exit); KWEAVE_SANITIZE=thread builds with the thread sanitizer alone. Every
# undefined-behaviour report aborts the program, so a test cannot pass over
# one. Combinations the sanitizers cannot honour are refused here rather than
# left to fail at link or run time.
set(KWEAVE_SANITIZE "" CACHE STRING "Sanitizer build: empty, address (ASan+UBSan) or thread (TSan)")
set_property(CACHE KWEAVE_SANITIZE PROPERTY STRINGS "" address thread)

if(KWEAVE_SANITIZE STREQUAL "")
  return()
endif()

if(NOT KWEAVE_SANITIZE MATCHES "^(address|thread)$")
  message(FATAL_ERROR
    "KWEAVE_SANITIZE=${KWEAVE_SANITIZE} is not a sanitizer build; use address (ASan+UBSan) or thread (TSan)")
endif()
if(KWEAVE_SANITIZE STREQUAL "thread" AND KWEAVE_FUZZ)
  message(FATAL_ERROR
    "KWEAVE_SANITIZE=thread cannot be combined with KWEAVE_FUZZ: the fuzz targets are built with the "
    "address sanitizer, which cannot share a program with the thread sanitizer")
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  message(FATAL_ERROR "KWEAVE_SANITIZE needs g++ or clang (compiler is ${CMAKE_CXX_COMPILER_ID})")
endif()

if(KWEAVE_SANITIZE STREQUAL "address")
  set(kweave_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
else()
  set(kweave_sanitize_flags -fsanitize=thread)
endif()
# Frame pointers keep the reported stacks whole in optimised code.
add_compile_options(${kweave_sanitize_flags} -fno-omit-frame-pointer)
add_link_options(${kweave_sanitize_flags})
message(STATUS "KWEAVE_SANITIZE: building with ${kweave_sanitize_flags}")
