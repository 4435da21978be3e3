#!/usr/bin/env bash
# The package's checkers shown the packages they must refuse, each made from the built .deb with
# one fault, and judged by their status and their reason (refuses.sh): check_package.sh a
# Depends beyond libc6 and a program that calls the heap; lint.sh a pedantic tag, an
# informational one, and a program of mode 0777 with no manual page.
#   tests/package/package_checker_controls.sh PACKAGE.deb ARCH HEAP_PROGRAM
set -euo pipefail
deb=$1 arch=$2 heap_program=$(realpath "$3")
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints the path of a copy of the .deb named NAME, changed by the shell COMMAND run in its
# unpacked tree (DEBIAN/control, usr/...).
variant() {
    local name=$1 command=$2
    rm -rf "$scratch/tree"
    dpkg-deb -R "$deb" "$scratch/tree"
    (cd "$scratch/tree" && eval "$command")
    dpkg-deb --root-owner-group -b "$scratch/tree" "$scratch/$name.deb" >/dev/null
    echo "$scratch/$name.deb"
}

depends=$(variant depends "sed -i 's/^Depends: .*/&, libstdc++6 (>= 12)/' DEBIAN/control")
heap=$(variant heap "cp '$heap_program' usr/bin/exchange-desk")
pedantic=$(variant pedantic "sed -i 's/currency, from/currency,from/' DEBIAN/control")
informational=$(variant informational "sed -i 's/It reads the dialogue/We read the dialogue/' DEBIAN/control")
loose=$(variant loose "chmod 0777 usr/bin/exchange-desk && rm -r usr/share/man")

failed=0
control() {
    "$here/../refuses.sh" "$@" || failed=$((failed + 1))
}
control "Depends is not libc6 alone" "$here/check_package.sh" "$depends" "$arch"
control "calls the heap" "$here/check_package.sh" "$heap" "$arch"
control "odd-mark-in-description" "$here/lint.sh" "$pedantic"
control "using-first-person-in-description" "$here/lint.sh" "$informational"
control "no-manual-page" "$here/lint.sh" "$loose"
echo "$((5 - failed)) passed, $failed failed"
[ "$failed" = 0 ]
