# Debian ppc64el (g++-powerpc64le-linux-gnu);
# programs run under qemu-ppc64le on the cross compiler's libraries: Debian's archive
# may carry this target's libc6 at another version than this machine's, and multiarch needs the same.
#   cmake -S . -B build-cross-ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/powerpc64le-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CROSS_QEMU qemu-ppc64le)
set(CROSS_QEMU_ON_CROSS_LIBRARIES ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
