#!/usr/bin/env bash
# The Windows program needs KERNEL32 and the C runtime, msvcrt, alone: every other DLL (MinGW's
# libgcc_s_dw2-1.dll, libstdc++-6.dll, libwinpthread-1.dll) is one that a user's Windows lacks.
# OBJDUMP is MinGW's (i686-w64-mingw32-objdump), which lists the DLLs that the .exe imports.
#   tests/release/windows_imports_test.sh PROGRAM.exe OBJDUMP
set -euo pipefail
program=$1 objdump=$2
imports=$(LC_ALL=C "$objdump" -p "$program" | sed -n 's/^\tDLL Name: //p' | sort -f | tr '\n' ' ')
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || { echo "windows imports: $program needs $imports"; exit 1; }
echo "windows imports: $(basename "$program") needs KERNEL32.dll and msvcrt.dll alone"
echo "1 passed, 0 failed"
