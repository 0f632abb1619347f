# Cross build for every 32-bit ARM Linux from ARMv6 on: the Raspberry Pi Zero,
# Zero W and 1 (ARM1176, ARMv6) as well as ARMv7 and ARMv8 boards running an
# armhf system. Tests run under qemu-arm emulating the ARM1176.
#
# Debian's armhf compiler and libraries emit ARMv7 code, which an ARMv6 core
# cannot run. Debian's armel ones (g++-arm-linux-gnueabi,
# libc6-dev-armel-cross) are ARMv5TE code, which it can. The program is built as
# ARMv6KZ with VFP: ARMv6K's byte-wide exclusive loads and stores make
# std::atomic<bool> lock-free, which the signal handlers need and ARMv5TE
# lacks. softfp keeps the soft-float calling convention of armel's libraries.
#
# Everything links fully static: an armhf system has no armel loader or
# libraries, and a static program has no float calling convention to match.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(kova_triple arm-linux-gnueabi)
set(kova_qemu qemu-arm -cpu arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)

set(kova_armv6_flags "-march=armv6kz -marm -mfpu=vfp -mfloat-abi=softfp")
set(CMAKE_C_FLAGS_INIT "${kova_armv6_flags}")
set(CMAKE_CXX_FLAGS_INIT "${kova_armv6_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
