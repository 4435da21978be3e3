#!/usr/bin/env bash
# Runs the package's autopkgtest (debian/tests/) against the built package, with the null
# runner, which installs it on this machine and removes it again. Needs root, and a machine
# where exchange-desk is not installed already: otherwise it says why, changes nothing and
# exits with 77, which CTest reports as skipped (a failure under the strict setting,
# tests/skip.sh).
#   tests/package/autopkgtest_test.sh PACKAGE.deb SOURCE.dsc
set -euo pipefail
deb=$1 dsc=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/apt-locks"
source "$top/scripts/lib/packages"
source "$top/tests/skip.sh"
skip_unless_free_to_install autopkgtest "the null runner installs the package"
log=$(mktemp)
# Its runner updates apt's lists and installs with apt: it waits for apt's locks first.
trap 'apt_lock_run dpkg --purge exchange-desk >/dev/null 2>&1 || true; rm -f "$log"' EXIT
apt_lock_run autopkgtest --quiet "$deb" "$dsc" -- null >"$log" 2>&1 || { cat "$log"; exit 1; }
grep -E '^sessions +PASS' "$log" || { cat "$log"; exit 1; }
echo "1 passed, 0 failed"
