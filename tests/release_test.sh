#!/usr/bin/env bash
# Checks a finished dist/ as a stranger who takes the release would: the checksums, every
# archive's timestamps, lintian on the package and (as root) a real install, and in the zip
# the version resource of the .exe, CR LF text files and a session run under wine.
#   tests/release_test.sh DIST_DIR
set -euo pipefail
dist=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
version=$("$top/scripts/release-facts" version)
epoch=$("$top/scripts/release-facts" epoch)
day=$(date -u -d "@$epoch" +%Y-%m-%d)
session=$top/tests/sessions/every_country
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "release: $*"; exit 1; }

deb=exchange-desk_${version}_$(dpkg --print-architecture).deb
zip=exchange-desk-$version-win32.zip
source=exchange-desk-$version.tar.gz
[ "$(cd "$dist" && ls -A | sort)" = "$(printf '%s\n' SHA256SUMS "$zip" "$source" "$deb" | sort)" ] ||
    fail "dist/ holds: $(ls -A "$dist")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(wc -l <"$dist/SHA256SUMS")" = 3 ] || fail "SHA256SUMS does not list the three files"

# Every member of every archive carries the release date and nothing else.
dates() { awk '{print $4}' | sort -u; }
[ "$(LC_ALL=C TZ=UTC ar tv "$dist/$deb" | awk '{print $4, $5, $6, $7}' | sort -u)" = \
  "$(LC_ALL=C date -u -d "@$epoch" '+%b %e %H:%M %Y' | tr -s ' ')" ] ||
    fail "the .deb's members have times other than $day: $(LC_ALL=C TZ=UTC ar tv "$dist/$deb")"
for member in control.tar.xz data.tar.xz; do
    [ "$(cd "$scratch" && ar p "$dist/$deb" "$member" | tar -tvJf - | dates)" = "$day" ] ||
        fail "$member has times other than $day"
done
[ "$(tar -tvzf "$dist/$source" | dates)" = "$day" ] || fail "the source archive has times other than $day"
[ "$(zipinfo -T "$dist/$zip" | awk '/^[-d]/ {print $7}' | sort -u)" = "$(date -u -d "@$epoch" +%Y%m%d.%H%M%S)" ] ||
    fail "the zip's entries have times other than $day"
tar -tzf "$dist/$source" | grep -x "exchange-desk-$version/CMakeLists.txt" >/dev/null ||
    fail "the source archive has no top folder exchange-desk-$version/"

# The package: lintian has nothing to say, and it installs, works and goes away again.
tags=$(lintian --pedantic -I --tag-display-limit 0 "$dist/$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$tags" ] || fail "lintian: $tags"
echo "release: lintian has no tags for $deb"
"$top/tests/install_test.sh" "$dist/$deb" "$session"

# The zip: what a Windows user unpacks.
unzip -q "$dist/$zip" -d "$scratch/zip"
[ "$(ls "$scratch/zip")" = "${zip%.zip}" ] || fail "the zip does not unpack into one folder ${zip%.zip}: $(ls "$scratch/zip")"
unpacked=$scratch/zip/${zip%.zip}
[ "$(cd "$unpacked" && ls | sort)" = "$(printf '%s\n' CHANGELOG.txt LICENSE.txt README.txt exchange-desk.exe)" ] ||
    fail "the zip's folder holds: $(ls "$unpacked")"
for text in README.txt CHANGELOG.txt LICENSE.txt; do
    [ "$(tr -cd '\n' <"$unpacked/$text" | wc -c)" = "$(grep -c $'\r$' "$unpacked/$text")" ] ||
        fail "$text has lines that do not end in CR LF"
done
grep -q "Exchange Desk $version" "$unpacked/README.txt" || fail "README.txt names no version"
! grep -q "@VERSION@" "$unpacked/README.txt" || fail "README.txt has a version left to fill in"
cmp <(tr -d '\r' <"$unpacked/LICENSE.txt") "$top/LICENSE" || fail "LICENSE.txt is not the licence"
cmp <(tr -d '\r' <"$unpacked/CHANGELOG.txt") "$top/CHANGELOG.md" || fail "CHANGELOG.txt is not the changelog"
/usr/bin/python3 "$top/tests/version_resource.py" "$unpacked/exchange-desk.exe" "$version" "$epoch" | head -1
! i686-w64-mingw32-objdump -h "$unpacked/exchange-desk.exe" | grep '\.debug' >/dev/null || fail "the .exe is not stripped"

export WINEARCH=win32 WINEPREFIX=$scratch/wine WINEDEBUG=-all
wineboot -i </dev/null >/dev/null 2>&1 || true
LC_ALL=C wine "$unpacked/exchange-desk.exe" <"$session.in" >"$scratch/session.out"
wineserver -k || true
cmp <(tr -d '\r' <"$scratch/session.out") "$session.out" || fail "the zip's .exe gives another session"
echo "release: the zip's exchange-desk.exe runs a session under wine"
echo "1 passed, 0 failed"
