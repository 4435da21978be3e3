#!/usr/bin/env bash
# Checks that a built .deb is what it says it is: its Architecture is ARCH, the binary inside is
# a program for ARCH's processor that needs the C library alone and no heap, and its Depends
# came from dpkg-shlibdeps against ARCH's own C library: libc6 with a version, and nothing else.
#   tests/package/check_package.sh PACKAGE.deb ARCH
set -euo pipefail
deb=$1 arch=$2
fail() { echo "package $(basename "$deb"): $*"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = exchange-desk ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), expected $arch"
source "$(dirname "$0")/../../scripts/lib/arch"
machine=$(elf_machine_of "$arch") || fail "no ELF machine known for $arch"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$scratch" ./usr/bin/exchange-desk
found=$(LC_ALL=C readelf -h "$scratch/usr/bin/exchange-desk" | sed -n 's/^ *Machine: *//p')
[ "$found" = "$machine" ] || fail "holds a program for $found, not for $arch ($machine)"
[[ "$(field Depends)" =~ ^libc6\ \(\>=\ [0-9][^,]*\)$ ]] || fail "Depends is not libc6 alone, with a version: $(field Depends)"
guard=$("$(dirname "$0")/../release/libc_only_test.sh" "$scratch/usr/bin/exchange-desk") || fail "$guard"
echo "${guard%%$'\n'*}"
echo "package $(basename "$deb"): $arch, a program for $machine, Depends: $(field Depends)"
