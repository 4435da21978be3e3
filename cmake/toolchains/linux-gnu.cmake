# What every Linux cross build shares: Debian's cross compiler for CROSS_TRIPLET, the name of the
# per-target toolchain file that includes this one, the target's libraries from its cross
# folder, and, when CROSS_QEMU names one, qemu-user to run the target's programs (tests
# included) on this machine, with the target's C library and C++ runtime from the cross
# compiler's folder when CROSS_QEMU_ON_CROSS_LIBRARIES is set, or else from where multiarch
# installs them. scripts/lib/arch reads CROSS_QEMU from the per-target files too.
set(CMAKE_SYSTEM_NAME Linux)
get_filename_component(CROSS_TRIPLET "${CMAKE_PARENT_LIST_FILE}" NAME_WLE)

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
    if(CROSS_QEMU_ON_CROSS_LIBRARIES)
        list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L "/usr/${CROSS_TRIPLET}")
    endif()
endif()
