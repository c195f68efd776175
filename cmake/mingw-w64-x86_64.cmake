# Cross build for 64-bit Windows with Debian's mingw-w64 (scripts/build-windows).
#
# The posix thread model: std::thread, std::mutex and std::condition_variable
# need it with this compiler. Every program is linked statically (libgcc,
# libstdc++, winpthread), so an .exe runs on a bare Windows with no DLL beside
# it.
#
# Libraries built for Windows (pugixml, GoogleTest, ...) live in one prefix,
# KWEAVE_WINDOWS_DEPS (scripts/build-windows makes it). Packages and
# pkg-config files are looked for there and in the compiler's own tree only:
# the build machine's /usr/include and /usr/lib hold Linux libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KWEAVE_MINGW_TRIPLE x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${KWEAVE_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KWEAVE_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KWEAVE_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
# A static link must find winpthread's archive, not its import library.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib)

if(NOT KWEAVE_WINDOWS_DEPS AND DEFINED ENV{KWEAVE_WINDOWS_DEPS})
  set(KWEAVE_WINDOWS_DEPS "$ENV{KWEAVE_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${KWEAVE_MINGW_TRIPLE})
if(KWEAVE_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KWEAVE_WINDOWS_DEPS})
  # pkg-config (pugixml, cpp-httplib) reads the prefix's .pc files only.
  set(ENV{PKG_CONFIG_LIBDIR} "${KWEAVE_WINDOWS_DEPS}/lib/pkgconfig:${KWEAVE_WINDOWS_DEPS}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KWEAVE_WINDOWS_DEPS)
