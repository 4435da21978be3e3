#!/usr/bin/env bash
# scripts/lib/apt-install waits while another apt holds one of its locks, as the daily apt jobs do on
# a fresh machine, says so, and then installs: the lists' lock (apt-get update) and dpkg's
# front-end lock (apt-get install), each held for a few seconds by a stand-in. The suite's own
# dpkg runs wait in the same way for dpkg's lock, which dpkg alone does not wait for.
#   tests/scripts/apt_lock_test.sh SCRIPTS_LIB_DIR
# Exits with 77, which CTest reports as skipped, where it cannot hold the locks (a failure under
# the strict setting, tests/skip.sh).
set -euo pipefail
lib=$1
# A lock taken and let go between the wait and the failure's check is seen by what apt says: the
# command is run again. Any other failure is the command's own, at once.
source "$lib/apt-locks"
count=$(mktemp)
trap 'rm -f "$count"' EXIT
flaky() {
    echo x >>"$count"
    [ "$(wc -l <"$count")" -ge 2 ] && return 0
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)"
    return 100
}
apt_lock_run flaky >/dev/null 2>&1 ||
    { echo "apt lock: a lock let go before the failure was seen failed the run"; exit 1; }
: >"$count"
failing() { echo x >>"$count"; echo "E: Unable to locate package nothing-such"; return 100; }
if apt_lock_run failing >/dev/null 2>&1 || [ "$(wc -l <"$count")" != 1 ]; then
    echo "apt lock: a failure of its own was not reported at once"
    exit 1
fi
echo "apt lock: a lock's failure is tried again, another failure reported at once"
source "$(dirname "$0")/../skip.sh"
[ "$(id -u)" = 0 ] || skip "apt lock" "not root (apt's locks are root's)"
command -v python3 >/dev/null || skip "apt lock" "no python3 to hold a lock"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$count"' EXIT
hold_for=6

# What waits: apt-install, then a dpkg run as install_test.sh makes it (nothing is pending, so it
# changes nothing once it has the lock).
waiters=("$lib/apt-install --no-upgrade dpkg" "$lib/apt-install --no-upgrade dpkg"
         "bash -c 'source $lib/apt-locks && apt_lock_run dpkg --configure -a'")
locks=(/var/lib/apt/lists/lock /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock-frontend)
for i in "${!locks[@]}"; do
    lock=${locks[$i]} waiter=${waiters[$i]}
    # Held as apt holds it, with fcntl; the marker says when it is.
    rm -f "$scratch/held"
    python3 - "$lock" "$hold_for" "$scratch/held" <<'PY' &
import fcntl, os, sys, time
descriptor = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(descriptor, fcntl.LOCK_EX)
open(sys.argv[3], "w").close()
time.sleep(float(sys.argv[2]))
PY
    holder=$!
    while [ ! -e "$scratch/held" ]; do sleep 0.1; done
    start=$SECONDS
    if ! output=$(eval "$waiter" 2>&1); then
        echo "apt lock: $waiter failed while $lock was held:"
        echo "$output"
        exit 1
    fi
    took=$((SECONDS - start))
    wait "$holder"
    if [ "$took" -lt $((hold_for - 1)) ]; then
        echo "apt lock: $waiter ended after $took s, before $lock was let go"
        exit 1
    fi
    [ "$(grep -c 'waiting for it' <<<"$output")" = 1 ] ||
        { echo "apt lock: not one word while waiting for $lock:"; echo "$output"; exit 1; }
    echo "apt lock: $waiter waited $took s for $lock, with a word"
done
