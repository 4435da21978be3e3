#!/bin/sh
# Runs a program on one recorded session and compares what it writes, byte for byte: the one
# runner of a session, for CTest, the package's tests, the release's and the autopkgtest.
#   tests/program/run_session.sh SESSION_DIR/NAME COMMAND...
# Feeds NAME.in to COMMAND (the program, after whatever runs it: qemu-user, wine) and expects
# NAME.out on standard output, nothing on standard error and status 0. The locale variables
# are cleared first, so that only NAME.env, when present (VAR=value lines), sets a decimal
# separator; RUN_SESSION_BASE_LOCALE, when set, is LC_ALL for a session whose NAME.env sets
# none (wine, with no locale variable, keeps whatever locale its prefix last saw).
# RUN_SESSION_CRLF=1: the program ends its lines with CR LF where NAME.out has LF. On a
# difference, cmp says where, and both outputs are shown. A COMMAND that shows nothing and exits
# with 77 (a harness that cannot run here) makes the session skip too, saying why; unless
# EXCHANGE_DESK_STRICT_TESTS=1.
set -eu
session=$1
shift
variables=
[ -z "${RUN_SESSION_BASE_LOCALE:-}" ] || variables="LC_ALL=$RUN_SESSION_BASE_LOCALE"
[ ! -e "$session.env" ] || variables="$variables $(cat "$session.env")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "${RUN_SESSION_CRLF:-}" = 1 ]; then
    # A CR before each LF: the last line, when no LF ends it, gets none.
    if [ -z "$(tail -c 1 "$session.out")" ]; then
        sed 's/$/\r/' "$session.out" >"$work/expected"
    else
        sed '$!s/$/\r/' "$session.out" >"$work/expected"
    fi
else
    cp "$session.out" "$work/expected"
fi
status=0
# shellcheck disable=SC2086 # one VAR=value a word
env -u LC_ALL -u LC_NUMERIC -u LANG $variables "$@" <"$session.in" >"$work/actual" 2>"$work/errors" ||
    status=$?
if [ "$status" = 77 ] && [ ! -s "$work/actual" ] && [ "${EXCHANGE_DESK_STRICT_TESTS:-0}" != 1 ]; then
    cat "$work/errors"
    exit 77
fi
if ! cmp "$work/actual" "$work/expected"; then
    echo "output differs from $session.out; expected:"
    cat "$work/expected"
    echo "actual:"
    cat "$work/actual"
    exit 1
fi
[ "$status" = 0 ] || { echo "exit status $status, expected 0; standard error:"; cat "$work/errors"; exit 1; }
[ ! -s "$work/errors" ] || { echo "unexpected standard error:"; cat "$work/errors"; exit 1; }
