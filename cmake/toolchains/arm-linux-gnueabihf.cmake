# Cross build for 32-bit ARM Linux, hard-float ABI, with Debian's cross compiler
# (g++-arm-linux-gnueabihf, libc6-dev-armhf-cross), tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(kova_triple arm-linux-gnueabihf)
set(kova_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
