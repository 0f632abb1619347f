# Cross build for 32-bit Windows (x86) with Debian's mingw-w64
# (g++-mingw-w64-i686-posix), tests run under wine.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(kova_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_posix.cmake)
