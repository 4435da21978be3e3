#!/usr/bin/env bash
# Checks a finished dist/ as a stranger who takes the release would: the checksums, every
# archive's timestamps; each package's architecture, program and dependencies, lintian on
# them and on the source package, (as root) a real install of the amd64 and the i386 package,
# the arm64 and armhf programs on a session under qemu-user, and the package built again from
# the .dsc alone, with its tests, to the same bytes; and in the zip the version resource of the
# .exe, CR LF text files and a session run under wine.
#   tests/release/release_test.sh DIST_DIR
set -euo pipefail
dist=$(realpath "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
version=$("$top/scripts/lib/release-facts" version)
epoch=$("$top/scripts/lib/release-facts" epoch)
day=$(date -u -d "@$epoch" +%Y-%m-%d)
session=$top/tests/program/sessions/every_country
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "release: $*"; exit 1; }

source "$top/scripts/lib/arch"
read -r -a architectures <<<"$release_architectures"
debs=()
for arch in "${architectures[@]}"; do
    debs+=("exchange-desk_${version}-1_$arch.deb")
done
deb=exchange-desk_${version}-1_amd64.deb
dsc=exchange-desk_${version}-1.dsc
orig=exchange-desk_${version}.orig.tar.gz
zip=exchange-desk-$version-win32.zip
source=exchange-desk-$version.tar.gz
files=("${debs[@]}" "$dsc" "$orig" "exchange-desk_${version}-1.debian.tar.xz" "$zip" "$source")
[ "$(cd "$dist" && ls -A | sort)" = "$(printf '%s\n' SHA256SUMS "${files[@]}" | sort)" ] ||
    fail "dist/ holds: $(ls -A "$dist")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(awk '{print $2}' "$dist/SHA256SUMS" | sort)" = "$(printf '%s\n' "${files[@]}" | sort)" ] ||
    fail "SHA256SUMS does not list every other file"
cmp "$dist/$orig" "$dist/$source" || fail "the .orig.tar.gz is not the source archive"

# Every member of every archive carries the release date and nothing else.
dates() { awk '{print $4}' | sort -u; }
for package in "${debs[@]}"; do
    [ "$(LC_ALL=C TZ=UTC ar tv "$dist/$package" | awk '{print $4, $5, $6, $7}' | sort -u)" = \
      "$(LC_ALL=C date -u -d "@$epoch" '+%b %e %H:%M %Y' | tr -s ' ')" ] ||
        fail "$package's members have times other than $day: $(LC_ALL=C TZ=UTC ar tv "$dist/$package")"
    for member in control.tar.xz data.tar.xz; do
        [ "$(cd "$scratch" && ar p "$dist/$package" "$member" | tar -tvJf - | dates)" = "$day" ] ||
            fail "$package's $member has times other than $day"
    done
done
[ "$(tar -tvJf "$dist/exchange-desk_${version}-1.debian.tar.xz" | dates)" = "$day" ] ||
    fail "the .debian.tar.xz has times other than $day"
[ "$(tar -tvzf "$dist/$source" | dates)" = "$day" ] || fail "the source archive has times other than $day"
[ "$(zipinfo -T "$dist/$zip" | awk '/^[-d]/ {print $7}' | sort -u)" = "$(date -u -d "@$epoch" +%Y%m%d.%H%M%S)" ] ||
    fail "the zip's entries have times other than $day"
tar -tzf "$dist/$source" | grep -x "exchange-desk-$version/CMakeLists.txt" >/dev/null ||
    fail "the source archive has no top folder exchange-desk-$version/"

# The packages: each is what it says it is and lintian has nothing to say of them or of the
# source package but the overrides; the amd64 and i386 ones install, work and go away again; the
# arm64 and armhf programs give the session's bytes under qemu-user, on their own runtime.
for arch in "${architectures[@]}"; do
    "$top/tests/package/check_package.sh" "$dist/exchange-desk_${version}-1_$arch.deb" "$arch"
done
# Each program names the release's version where strings and what find it.
names_version() {
    cmake -DPROGRAM="$1" -DVERSION="$version" -P "$top/tests/release/version_string.cmake" >/dev/null
}
for arch in "${architectures[@]}"; do
    mkdir -p "$scratch/version-$arch"
    dpkg -x "$dist/exchange-desk_${version}-1_$arch.deb" "$scratch/version-$arch"
    names_version "$scratch/version-$arch/usr/bin/exchange-desk" || fail "the $arch program does not name its version $version"
done
echo "release: each package's program names its version, $version"
(cd "$dist" && "$top/tests/package/lint.sh" "$dsc" "${debs[@]}") || fail "lintian has tags for the release"
# A skip (77: not root, or installed already) has said why.
for package in "$dist/$deb" "$dist/exchange-desk_${version}-1_i386.deb"; do
    "$top/tests/package/install_test.sh" "$package" "$session" || [ $? = 77 ] || fail "$(basename "$package") did not install and remove"
done
for arch in arm64 armhf; do
    mkdir -p "$scratch/$arch"
    dpkg -x "$dist/exchange-desk_${version}-1_$arch.deb" "$scratch/$arch"
    qemu=$(qemu_of "$arch")
    "$top/tests/program/run_session.sh" "$session" "$qemu" "$scratch/$arch/usr/bin/exchange-desk" ||
        fail "the $arch program gives another session"
    echo "release: the $arch program runs a session under $qemu"
done

# The source package alone builds, passes its own tests and gives the release's amd64 package.
(cd "$scratch" && dpkg-source -x "$dist/$dsc" rebuilt >/dev/null)
(cd "$scratch/rebuilt" && env -u DEB_BUILD_OPTIONS dpkg-buildpackage -us -uc >"$scratch/rebuild.log" 2>&1) ||
    { tail -40 "$scratch/rebuild.log"; fail "the source package does not build"; }
grep -q '100% tests passed' "$scratch/rebuild.log" || fail "the source package's build ran no tests"
cmp "$scratch/$deb" "$dist/$deb" || fail "the package built from the .dsc differs from the release's"
echo "release: the .dsc alone builds, passes its tests and gives the same $deb"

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
for text in README.txt CHANGELOG.txt LICENSE.txt; do
    # Plain ASCII reads the same in every code page, in Notepad and with cmd's type alike.
    ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$unpacked/$text" || fail "$text is not plain ASCII"
done
grep -q "Exchange Desk $version" "$unpacked/README.txt" || fail "README.txt names no version"
! grep -q "@VERSION@" "$unpacked/README.txt" || fail "README.txt has a version left to fill in"
cmp <(tr -d '\r' <"$unpacked/LICENSE.txt") "$top/LICENSE" || fail "LICENSE.txt is not the licence"
cmp <(tr -d '\r' <"$unpacked/CHANGELOG.txt") "$top/CHANGELOG.md" || fail "CHANGELOG.txt is not the changelog"
/usr/bin/python3 "$top/tests/release/version_resource.py" "$unpacked/exchange-desk.exe" "$version" "$epoch" | head -1
names_version "$unpacked/exchange-desk.exe" || fail "the .exe does not name its version $version"
! i686-w64-mingw32-objdump -h "$unpacked/exchange-desk.exe" | grep '\.debug' >/dev/null || fail "the .exe is not stripped"

export WINEARCH=win32 WINEPREFIX=$scratch/wine WINEDEBUG=-all
wineboot -i </dev/null >/dev/null 2>&1 || true
LC_ALL=C wine "$unpacked/exchange-desk.exe" <"$session.in" >"$scratch/session.out"
wineserver -k || true
cmp <(tr -d '\r' <"$scratch/session.out") "$session.out" || fail "the zip's .exe gives another session"
echo "release: the zip's exchange-desk.exe runs a session under wine"
echo "1 passed, 0 failed"
