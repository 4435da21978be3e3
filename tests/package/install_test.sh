#!/usr/bin/env bash
# Installs the package for real with dpkg, checks that the manual page is found and the
# installed program runs a recorded session, then removes it and checks that nothing of it is
# left. Needs root, and a machine where exchange-desk is not installed already: otherwise it
# says why, changes nothing and exits with 77, which CTest reports as skipped (a failure
# under the strict setting, tests/skip.sh).
#   tests/package/install_test.sh PACKAGE.deb SESSION_DIR/NAME
set -euo pipefail
deb=$1 session=$2
# dpkg fails at once where another apt holds its lock: each run waits for it instead.
source "$(dirname "$0")/../../scripts/lib/apt-locks"
source "$(dirname "$0")/../../scripts/lib/packages"
source "$(dirname "$0")/../skip.sh"

skip_unless_free_to_install install "dpkg -i needs root"

files=(/usr/bin/exchange-desk /usr/share/man/man1/exchange-desk.1.gz /usr/share/doc/exchange-desk)
cleanup() { apt_lock_run dpkg --purge exchange-desk >/dev/null 2>&1 || true; }
trap cleanup EXIT

apt_lock_run dpkg -i "$deb" >/dev/null
[ "$(command -v exchange-desk)" = /usr/bin/exchange-desk ] || { echo "exchange-desk is not on PATH"; exit 1; }
[ "$(man -w exchange-desk)" = /usr/share/man/man1/exchange-desk.1.gz ] || { echo "man -w: $(man -w exchange-desk)"; exit 1; }
MANWIDTH=80 man exchange-desk 2>/dev/null | grep -q 'Netherlands *Guilder' || { echo "man exchange-desk shows no table"; exit 1; }
"$(dirname "$0")/../program/run_session.sh" "$session" exchange-desk

apt_lock_run dpkg -r exchange-desk >/dev/null
for path in "${files[@]}"; do
    [ ! -e "$path" ] || { echo "left behind after dpkg -r: $path"; exit 1; }
done
! package_installed exchange-desk || { echo "still installed"; exit 1; }
echo "install: dpkg -i, man, a session and dpkg -r as expected"
