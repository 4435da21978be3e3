#!/usr/bin/env bash
# Builds the Debian packages with scripts/package (the suite runs beside this test, so without
# its own run of it) into SCRATCH_DIR, checks the .deb's fields and contents, runs the unpacked
# program on a recorded session, checks that its manual page renders without warnings and that
# lintian finds nothing to say of the .changes, the .dsc and the .deb (tests/package/lint.sh).
# install_test.sh and autopkgtest_test.sh then take the package from there.
#   tests/package/package_test.sh SESSION_DIR/NAME SCRATCH_DIR
set -euo pipefail
session=$1 scratch=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
version=$("$top/scripts/lib/release-facts" version)
arch=$(dpkg --print-architecture)

rm -rf "$scratch" && mkdir -p "$scratch/root"
# A Debian build takes the release's compilers: compilers named by the caller, here ones that
# cannot compile, are not used.
CC=/bin/false CXX=/bin/false DEB_BUILD_OPTIONS=nocheck "$top/scripts/package" --out "$scratch" >"$scratch/build.log" 2>&1 ||
    { tail -40 "$scratch/build.log"; exit 1; }
deb=$scratch/exchange-desk_${version}-1_$arch.deb
echo "package: $(basename "$deb")"
"$top/tests/package/check_package.sh" "$deb" "$arch"
[ "$(dpkg-deb --field "$deb" Version)" = "$version-1" ] || { echo "Version: $(dpkg-deb --field "$deb" Version)"; exit 1; }

dpkg -x "$deb" "$scratch/root"
for path in usr/bin/exchange-desk usr/share/man/man1/exchange-desk.1.gz \
            usr/share/doc/exchange-desk/copyright usr/share/doc/exchange-desk/changelog.gz \
            usr/share/doc/exchange-desk/changelog.Debian.gz usr/share/doc/exchange-desk/README.md.gz; do
    [ -f "$scratch/root/$path" ] || { echo "missing $path; the package holds:"; dpkg -c "$deb"; exit 1; }
done
zcat "$scratch/root/usr/share/doc/exchange-desk/changelog.gz" | cmp - "$top/CHANGELOG.md" ||
    { echo "changelog.gz is not CHANGELOG.md"; exit 1; }

"$top/tests/program/run_session.sh" "$session" "$scratch/root/usr/bin/exchange-desk"

page=$scratch/root/usr/share/man/man1/exchange-desk.1.gz
warnings=$( { zcat "$page" | groff -ww -z -t -man; MANWIDTH=80 man --warnings -l "$page" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || { echo "the manual page has warnings:"; echo "$warnings"; exit 1; }
man -l "$page" 2>/dev/null | grep -q 'Netherlands *Guilder' || { echo "the table did not render"; exit 1; }
# The identification string stays whole on one line, whatever the width that man fills, and the
# footer's version, date and title stay apart wherever they fit on one line.
for width in $(seq 20 100); do
    shown=$(MANWIDTH=$width man -l "$page" 2>/dev/null)
    grep -qF "@(#)Exchange Desk $version" <<<"$shown" ||
        { echo "the manual breaks or stretches \"@(#)Exchange Desk $version\" at width $width"; exit 1; }
    # (groff 1.23, in Debian unstable, shortens the title where it is narrow: EXCH...-DESK(1).)
    [ "$width" -lt 47 ] || [[ "$(tail -1 <<<"$shown")" =~ ^$version\ +[0-9-]{10}\ +[A-Z.-]+\(1\)$ ]] ||
        { echo "the manual's footer runs together at width $width: $(tail -1 <<<"$shown")"; exit 1; }
done

# Debian's policy as lintian checks it.
dsc=$scratch/exchange-desk_${version}-1.dsc
"$top/tests/package/lint.sh" "$scratch/exchange-desk_${version}-1_$arch.changes" "$dsc" "$deb"

echo "1 passed, 0 failed"
