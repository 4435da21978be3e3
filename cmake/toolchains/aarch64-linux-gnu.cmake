# Debian arm64 (g++-aarch64-linux-gnu);
# programs run under qemu-aarch64 with arm64's own runtime (multiarch: libc6:arm64,
# libstdc++6:arm64): on the cross compiler's libraries, qemu-aarch64 7.2 hangs every forked child.
#   cmake -S . -B build-cross-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
