#!/usr/bin/env bash
# The control of refuses.sh, through which every checker's control goes: it must fail a command
# that succeeds, even one that prints the reason, and one that fails for another reason, and
# pass one that fails for the reason. Judged by refuses.sh's exit status alone.
#   tests/refuses_control.sh
set -uo pipefail
refuses=$(dirname "$0")/refuses.sh
faults=0
expect() {
    local want=$1 what=$2
    shift 2
    "$refuses" "calls the heap" "$@" >/dev/null
    local status=$?
    if [ "$want" = pass ] && [ "$status" != 0 ] || [ "$want" = fail ] && [ "$status" = 0 ]; then
        echo "refuses.sh: $what: status $status, where it must $want"
        faults=$((faults + 1))
    fi
}
expect fail "a command that succeeds saying the reason" sh -c 'echo calls the heap; exit 0'
expect fail "a command that fails for another reason" sh -c 'echo needs libm; exit 1'
expect fail "a command that is not found" sh -c 'exit 127'
expect pass "a command that fails for the reason" sh -c 'echo calls the heap: malloc; exit 1'
[ "$faults" = 0 ] && echo "refuses.sh: refuses what it must, and passes the refusal it is for"
