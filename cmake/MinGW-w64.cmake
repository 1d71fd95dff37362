# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, GCC 12):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64.cmake -DDRENNIC_WINDOWS_DEPS=<unpacked drennic-mingw>
#         -DDRENNIC_HOST_TOOLS=<native build>/DrennicHostTools.cmake
# DRENNIC_WINDOWS_DEPS holds Qt, pugixml, libzip, libpng, libgsf and GoogleTest built for Windows;
# zlib is Debian's libz-mingw-w64-dev. Qt's build tools (moc, rcc) are the host's, of the same version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# try_compile projects read the toolchain again and need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DRENNIC_WINDOWS_DEPS)
if(NOT DRENNIC_WINDOWS_DEPS)
  message(FATAL_ERROR "DRENNIC_WINDOWS_DEPS must name the unpacked Windows libraries (drennic-mingw)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${DRENNIC_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${DRENNIC_WINDOWS_DEPS})

# The folder's .pc files name their paths relative to themselves; nothing of the host's is seen.
set(ENV{PKG_CONFIG_LIBDIR} ${DRENNIC_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Qt's moc, rcc and uic: Debian's host tools of the same Qt version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
