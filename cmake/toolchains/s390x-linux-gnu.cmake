# Debian s390x, big-endian (g++-s390x-linux-gnu);
# programs run under qemu-s390x on the cross compiler's libraries: Debian's archive
# may carry this target's libc6 at another version than this machine's, and multiarch needs the same.
#   cmake -S . -B build-cross-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_QEMU qemu-s390x)
set(CROSS_QEMU_ON_CROSS_LIBRARIES ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
