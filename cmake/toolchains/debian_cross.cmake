# The part of a cross build that every Debian cross toolchain shares; the
# including file sets kova_triple, CMAKE_SYSTEM_PROCESSOR and kova_qemu (the
# emulator command, options included).
# Programs built here, the tests included, run on the build machine through
# qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(kova_sysroot /usr/${kova_triple})

set(CMAKE_C_COMPILER ${kova_triple}-gcc)
set(CMAKE_CXX_COMPILER ${kova_triple}-g++)

# Libraries and headers come from the target's tree only; tools from the host.
set(CMAKE_FIND_ROOT_PATH ${kova_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L points qemu at the target's dynamic loader and shared libraries.
# ctest and gtest_discover_tests run every test binary through this.
set(CMAKE_CROSSCOMPILING_EMULATOR ${kova_qemu} -L ${kova_sysroot})
