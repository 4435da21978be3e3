# What every Linux cross build shares: Debian's cross compiler for CROSS_TRIPLET, the target's
# libraries from its cross folder, and, when CROSS_QEMU names one, qemu-user to run the target's
# programs (tests included) on this machine, with the target's C library and C++ runtime from
# CROSS_QEMU_LIBRARIES when set, or else from where multiarch installs them. Included by the
# per-target toolchain files.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(CROSS_QEMU)
    find_program(CROSS_QEMU_PROGRAM ${CROSS_QEMU} REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CROSS_QEMU_PROGRAM}")
    if(CROSS_QEMU_LIBRARIES)
        list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L "${CROSS_QEMU_LIBRARIES}")
    endif()
endif()
