# The part of a Windows cross build that both of Debian's mingw-w64
# toolchains share; the including file sets kova_triple and
# CMAKE_SYSTEM_PROCESSOR. The POSIX-threads flavour of the compilers
# (g++-mingw-w64-*-posix) is the one with std::thread.
#
# The program and the tests link fully static: no DLL beside the system's
# own. They run on Windows 7 SP1 and later (_WIN32_WINNT 0x0601); here they
# run under wine (scripts/lib/wine_run.sh, the emulator of ctest and
# gtest_discover_tests), which only ever starts in a sealed mount namespace.
set(CMAKE_SYSTEM_NAME Windows)
set(kova_sysroot /usr/${kova_triple})

set(CMAKE_C_COMPILER ${kova_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kova_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${kova_triple}-windres)

set(CMAKE_FIND_ROOT_PATH ${kova_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(kova_windows_flags "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -DWIN32_LEAN_AND_MEAN -DNOMINMAX")
set(CMAKE_C_FLAGS_INIT "${kova_windows_flags}")
set(CMAKE_CXX_FLAGS_INIT "${kova_windows_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/lib/wine_run.sh)
# The tests are listed when ctest runs them, inside the stage's namespace,
# not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
