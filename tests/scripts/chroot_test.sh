#!/usr/bin/env bash
# scripts/chroot on a system of its own making: a tiny one, this machine's bash, env, sleep, cat,
# rm and setsid and the libraries they need, given as the base to start from (so that no
# archive is asked). The tree is copied in while a file in it comes and goes. The command's
# status comes out, standard input goes in, and afterwards
# nothing is left mounted or running below the chroot and its folder is gone: also when the
# command leaves a daemon that keeps a mount busy, and when the script, or its whole process
# group, gets SIGTERM while the command runs, which ends it within seconds. Needs root, as
# scripts/chroot does (without it, a failure under the strict setting, tests/skip.sh), and a
# machine that is no chroot itself: otherwise it says why and exits with 77, which CTest reports
# as skipped.
#   tests/scripts/chroot_test.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/skip.sh"
[ "$(id -u)" = 0 ] || skip chroot "scripts/chroot needs root"
# Not within a chroot already (scripts/check-debian runs the suite in one): mounts nested there
# are not what a user's machine has.
! ischroot 2>/dev/null || skip_for_platform chroot "this already runs in a chroot"
scratch=$(mktemp -d)
# Whatever the script under test left mounted below is let go first, and rm never goes through
# a mount: were the machine's /dev still bound below, it would empty it.
churner=
cleanup() {
    [ -z "$churner" ] || kill "$churner" 2>/dev/null || true
    rm -f "$top/.chroot-test-churn.$$"
    awk -v below="$scratch/" 'index($5, below) == 1 { print $5 }' /proc/self/mountinfo | sort -r |
        while read -r mount; do umount -l "$mount" 2>/dev/null || true; done
    rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT
fail() { echo "chroot: $*"; exit 1; }

tiny=$scratch/tiny
for program in /bin/bash /usr/bin/env /bin/sleep /bin/cat /bin/rm /usr/bin/setsid; do
    for file in "$program" $(ldd "$program" | grep -o '/[^ ]*'); do
        mkdir -p "$tiny$(dirname "$file")"
        cp -L "$file" "$tiny$file"
    done
done
mkdir -p "$tiny/proc" "$tiny/dev/shm" "$tiny/root" "$tiny/usr/bin"
tar -C "$tiny" -cf "$scratch/tiny.tar" .
left_behind() {
    grep -F "exchange-desk-bookworm" /proc/self/mountinfo || true
    ls -d "$scratch"/tmp/exchange-desk-bookworm.* 2>/dev/null || true
}
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"
chroot=("$top/scripts/chroot" --base "$scratch/tiny.tar" bookworm)

# While the tree is copied in, a file in it comes and goes, as git's index lock does when
# another command runs git status there: the copy takes the tree as it finds it.
churn=$top/.chroot-test-churn.$$
(while :; do : >"$churn"; rm -f "$churn"; done) &
churner=$!
output=$(echo typed | "${chroot[@]}" bash -c 'cat; exit 3' 2>"$scratch/errors") && status=0 || status=$?
kill "$churner"; wait "$churner" 2>/dev/null || true; churner=; rm -f "$churn"
[ "$status" = 3 ] || fail "the command's status 3 came out as $status; scripts/chroot said: $(tail -5 "$scratch/errors")"
[ "$output" = typed ] || fail "standard input did not reach the command: '$output'"
[ -z "$(left_behind)" ] || fail "left behind after the command: $(left_behind)"

# A daemon that the command leaves running (holding a file in /dev/shm, a mount) is ended with it,
# and the mounts go.
# (The chroot's /dev/shm is this machine's: the file is removed once the daemon holds it.)
held=/dev/shm/exchange-desk-chroot-test.$$
"${chroot[@]}" bash -c 'setsid bash -c "exec 5>$1; exec sleep 70" </dev/null >/dev/null 2>&1 &
                        while [ ! -e "$1" ]; do sleep 0.1; done; rm "$1"' chroot "$held" 2>/dev/null ||
    fail "a command that leaves a daemon ended with status $?"
! pgrep -f '^sleep 70$' >/dev/null || fail "the daemon the command left still runs"
[ -z "$(left_behind)" ] || fail "left behind after a daemon: $(left_behind)"

# SIGTERM to the script alone, and to its whole process group, as a terminal's Ctrl-C or
# timeout sends a signal (the script leads a group of its own here).
for target in script group; do
    setsid "${chroot[@]}" sleep 60 >/dev/null 2>&1 &
    script=$!
    for _ in $(seq 50); do
        pgrep -f '^sleep 60$' >/dev/null && break
        sleep 0.1
    done
    start=$SECONDS
    if [ "$target" = script ]; then kill -TERM "$script"; else kill -TERM -- "-$script"; fi
    wait "$script" && status=0 || status=$?
    [ "$status" = 143 ] || fail "SIGTERM to the $target gave status $status, not 143"
    [ $((SECONDS - start)) -le 5 ] || fail "SIGTERM to the $target took $((SECONDS - start)) s to end the script"
    ! pgrep -f '^sleep 60$' >/dev/null || fail "the command still runs after SIGTERM to the $target"
    [ -z "$(left_behind)" ] || fail "left behind after SIGTERM to the $target: $(left_behind)"
done
echo "chroot: the status, standard input, a daemon and SIGTERM as expected, nothing left behind"
echo "1 passed, 0 failed"
