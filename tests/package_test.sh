#!/usr/bin/env bash
# Builds the Debian package from a finished build, checks its control fields, unpacks it into
# a scratch root and runs the unpacked program on a recorded session, checks that its manual
# page renders without warnings, and that lintian finds nothing to say of it. As root it also
# installs the package for real, uses it and removes it again.
#   tests/package_test.sh BUILD_DIR SESSION_DIR/NAME SCRATCH_DIR
set -euo pipefail
build=$1 session=$2 scratch=$3
top=$(cd "$(dirname "$0")/.." && pwd)

rm -rf "$scratch" && mkdir -p "$scratch/root"
deb=$("$top/scripts/build-deb" "$build" "$scratch")
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = exchange-desk ] || { echo "Package: $(field Package)"; exit 1; }
[ "$(field Version)" = "$("$top/scripts/release-facts" version)" ] || { echo "Version: $(field Version)"; exit 1; }
[ "$(field Maintainer)" != "" ] || { echo "no Maintainer"; exit 1; }
field Depends | grep -q 'libc6 (>=' || { echo "Depends not computed: '$(field Depends)'"; exit 1; }
field Description | sed -n 2p | grep -q . || { echo "no long description"; exit 1; }

dpkg -x "$deb" "$scratch/root"
for path in usr/bin/exchange-desk usr/share/man/man1/exchange-desk.1.gz \
            usr/share/doc/exchange-desk/copyright usr/share/doc/exchange-desk/changelog.gz; do
    [ -f "$scratch/root/$path" ] || { echo "missing $path; the package holds:"; dpkg -c "$deb"; exit 1; }
done

env -u LC_ALL -u LC_NUMERIC -u LANG "$scratch/root/usr/bin/exchange-desk" \
    <"$session.in" >"$scratch/session.out"
cmp "$session.out" "$scratch/session.out"

page=$scratch/root/usr/share/man/man1/exchange-desk.1.gz
warnings=$( { zcat "$page" | groff -ww -z -t -man; MANWIDTH=80 man --warnings -l "$page" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || { echo "the manual page has warnings:"; echo "$warnings"; exit 1; }
man -l "$page" 2>/dev/null | grep -q 'Netherlands *Guilder' || { echo "the table did not render"; exit 1; }

# Debian's policy as lintian checks it: not one tag, of any severity.
if command -v lintian >/dev/null; then
    tags=$(lintian --pedantic -I --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)
    [ -z "$tags" ] || { echo "lintian:"; echo "$tags"; exit 1; }
    echo "lintian: no tags"
else
    echo "lintian: not installed, skipped"
fi

"$top/tests/install_test.sh" "$deb" "$session"
echo "1 passed, 0 failed"
