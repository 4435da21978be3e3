# Debian armhf, 32-bit ARM with hardware floats (g++-arm-linux-gnueabihf);
# programs run under qemu-arm with armhf's own runtime (multiarch: libc6:armhf,
# libstdc++6:armhf), as on arm64.
#   cmake -S . -B build-cross-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
