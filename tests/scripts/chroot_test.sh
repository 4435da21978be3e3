#!/usr/bin/env bash
# scripts/chroot on a system of its own making: a tiny one, this machine's bash, env, sleep and
# the libraries they need, given as the base to start from (so that no archive is asked). The
# command's status comes out, standard input goes in, and afterwards nothing is left mounted or
# running below the chroot and its folder is gone; also when the script gets SIGTERM while the
# command runs, which ends it within seconds. Needs root, as scripts/chroot does, and a machine
# that is no chroot itself: otherwise it says why and exits with 77, which CTest reports as
# skipped.
#   tests/scripts/chroot_test.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" = 0 ] || { echo "chroot: SKIPPED, scripts/chroot needs root"; exit 77; }
# Not within a chroot already (scripts/check-debian runs the suite in one): mounts nested there
# are not what a user's machine has.
! ischroot 2>/dev/null || { echo "chroot: SKIPPED, this already runs in a chroot"; exit 77; }
scratch=$(mktemp -d)
# Whatever the script under test left mounted below is let go first, and rm never goes through
# a mount: were the machine's /dev still bound below, it would empty it.
cleanup() {
    awk -v below="$scratch/" 'index($5, below) == 1 { print $5 }' /proc/self/mountinfo | sort -r |
        while read -r mount; do umount -l "$mount" 2>/dev/null || true; done
    rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT
fail() { echo "chroot: $*"; exit 1; }

tiny=$scratch/tiny
for program in /bin/bash /usr/bin/env /bin/sleep /bin/cat; do
    for file in "$program" $(ldd "$program" | grep -o '/[^ ]*'); do
        mkdir -p "$tiny$(dirname "$file")"
        cp -L "$file" "$tiny$file"
    done
done
mkdir -p "$tiny/proc" "$tiny/dev" "$tiny/root" "$tiny/usr/bin"
tar -C "$tiny" -cf "$scratch/tiny.tar" .
left_behind() {
    grep -F "exchange-desk-bookworm" /proc/self/mountinfo || true
    ls -d "$scratch"/tmp/exchange-desk-bookworm.* 2>/dev/null || true
}
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"
chroot=("$top/scripts/chroot" --base "$scratch/tiny.tar" bookworm)

output=$(echo typed | "${chroot[@]}" bash -c 'cat; exit 3' 2>/dev/null) && status=0 || status=$?
[ "$status" = 3 ] || fail "the command's status 3 came out as $status"
[ "$output" = typed ] || fail "standard input did not reach the command: '$output'"
[ -z "$(left_behind)" ] || fail "left behind after the command: $(left_behind)"

"${chroot[@]}" sleep 60 >/dev/null 2>&1 &
script=$!
for _ in $(seq 50); do
    pgrep -f '^sleep 60$' >/dev/null && break
    sleep 0.1
done
start=$SECONDS
kill -TERM "$script"
wait "$script" && status=0 || status=$?
[ "$status" = 143 ] || fail "SIGTERM gave status $status, not 143"
[ $((SECONDS - start)) -le 5 ] || fail "SIGTERM took $((SECONDS - start)) s to end the script"
! pgrep -f '^sleep 60$' >/dev/null || fail "the command still runs after SIGTERM"
[ -z "$(left_behind)" ] || fail "left behind after SIGTERM: $(left_behind)"
echo "chroot: the status, standard input and SIGTERM as expected, nothing left behind"
echo "1 passed, 0 failed"
