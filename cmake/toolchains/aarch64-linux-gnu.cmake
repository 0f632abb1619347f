# Cross build for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu, libc6-dev-arm64-cross), tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(kova_triple aarch64-linux-gnu)
set(kova_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
