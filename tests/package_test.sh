#!/usr/bin/env bash
# Builds the Debian package, checks its control fields, unpacks it into a scratch root and runs
# the installed program on a recorded session; then checks that its manual page renders
# without warnings.
#   tests/package_test.sh BUILD_DIR SESSION_DIR/NAME SCRATCH_DIR
set -euo pipefail
build=$1 session=$2 scratch=$3

rm -rf "$scratch" && mkdir -p "$scratch/root"
cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
debs=("$scratch"/exchange-desk_*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = exchange-desk ] || { echo "Package: $(field Package)"; exit 1; }
[ "$(field Maintainer)" != "" ] || { echo "no Maintainer"; exit 1; }
field Depends | grep -q 'libc6 (>=' || { echo "Depends not computed: '$(field Depends)'"; exit 1; }
field Description | sed -n 2p | grep -q . || { echo "no long description"; exit 1; }

dpkg -x "$deb" "$scratch/root"
for path in usr/bin/exchange-desk usr/share/man/man1/exchange-desk.1; do
    [ -f "$scratch/root/$path" ] || { echo "missing $path; the package holds:"; dpkg -c "$deb"; exit 1; }
done

env -u LC_ALL -u LC_NUMERIC -u LANG "$scratch/root/usr/bin/exchange-desk" \
    <"$session.in" >"$scratch/session.out"
cmp "$session.out" "$scratch/session.out"

page=$scratch/root/usr/share/man/man1/exchange-desk.1
warnings=$( { groff -ww -z -t -man "$page"; MANWIDTH=80 man --warnings -l "$page" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || { echo "the manual page has warnings:"; echo "$warnings"; exit 1; }
man -l "$page" 2>/dev/null | grep -q 'Netherlands *Guilder' || { echo "the table did not render"; exit 1; }
echo "1 passed, 0 failed"
