# Cross build for 64-bit Windows (x64) with Debian's mingw-w64
# (g++-mingw-w64-x86-64-posix), tests run under wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(kova_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_posix.cmake)
