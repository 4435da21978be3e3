# Debian i386, 32-bit x86 whose floats live in the x87 (g++-i686-linux-gnu). Its programs run
# natively here with the i386 C library and C++ runtime (multiarch): qemu-i386 hangs forked
# children.
#   cmake -S . -B build-cross-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
