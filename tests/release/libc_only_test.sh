#!/usr/bin/env bash
# The program needs the C library alone, and never the heap: readelf finds no library but
# libc.so.6 among what it needs (and, on armhf, the C library's dynamic loader, which holds the
# stack protector's guard there), and no allocation routine among the symbols it takes from it
# (malloc and its kin, those that return memory to free, C++'s operator new and delete).
# readelf reads the ELF files of every architecture; without it the check skips (tests/skip.sh).
# A statically linked program (no dynamic section) needs no library, and its heap is the C
# library's own, linked in: it passes, saying so.
#   tests/release/libc_only_test.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/../skip.sh"
command -v readelf >/dev/null || skip "libc only" "readelf (binutils) is not installed"
# Those that allocate (the C library's, and those that hand out memory the caller frees, or
# may: realpath with no buffer), under their own names or those that glibc's headers call them
# by (getline is __getdelim, asprintf __asprintf_chk when fortified), and those that free.
heap_routines='malloc|calloc|realloc|reallocarray|free|aligned_alloc|posix_memalign|memalign|valloc'
heap_routines+='|pvalloc|(__)?(strdup|strndup|wcsdup|getline|getdelim)|(__)?v?asprintf(_chk)?|realpath'
heap_routines+='|canonicalize_file_name|open_memstream|open_wmemstream|_Zn[wa].*|_Zd[la].*'

if ! LC_ALL=C readelf -d "$program" | grep -q '(NEEDED)' && ! LC_ALL=C readelf -l "$program" | grep -q INTERP; then
    echo "libc only: $(basename "$program") is statically linked and needs no library"
    echo "1 passed, 0 failed"
    exit 0
fi
needed=$(LC_ALL=C readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' |
         grep -vx 'ld-linux[-a-z0-9_]*\.so\.[0-9]*' | sort | tr '\n' ' ')
[ "$needed" = "libc.so.6 " ] || { echo "libc only: $program needs $needed"; exit 1; }
# An undefined symbol's line has UND as its section and the name after it; ppc64el's has one
# field more before them ("[<localentry>: 8]"), so the fields are not counted.
heap=$(LC_ALL=C readelf --dyn-syms -W "$program" |
       awk '{ for (i = 1; i < NF; i++) if ($i == "UND") { name = $(i + 1); sub(/@.*/, "", name); print name; next } }' |
       grep -E "^($heap_routines)\$" | sort | tr '\n' ' ' || true)
[ -z "$heap" ] || { echo "libc only: $program calls the heap: ${heap% }"; exit 1; }
echo "libc only: $(basename "$program") needs libc.so.6 alone and calls no allocation routine"
echo "1 passed, 0 failed"
