#!/usr/bin/env bash
# A checker's control: passes when COMMAND fails (its status is not 0) and says why, in words
# that match the extended regular expression REASON; fails when it passes, or fails for
# another reason. What COMMAND printed is shown either way. It runs under LC_ALL=C, so that the
# tools' messages are those REASON names, whatever the caller's language. A COMMAND that skips
# (status 77, tests/skip.sh) makes the control skip too.
#   tests/refuses.sh REASON COMMAND...
set -uo pipefail
reason=$1
shift
output=$(LC_ALL=C "$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" = 77 ]; then
    echo "refuses: $1 skipped, and so does this control"
    exit 77
fi
if [ "$status" = 0 ]; then
    echo "refuses: $1 passed (status 0), where it must refuse: $reason"
    exit 1
fi
if ! grep -qE -- "$reason" <<<"$output"; then
    echo "refuses: $1 failed (status $status), but not for: $reason"
    exit 1
fi
echo "refuses: $1 refused it (status $status): $reason"
