#!/usr/bin/env bash
# Runs a built program on a recorded session with none of the locale variables set, as the
# sessions without an .env file were recorded, and compares its output byte for byte: cmp says
# where it first differs, and the status is not 0 when it does or the program fails.
#   tests/packaging/session_test.sh SESSION_DIR/NAME COMMAND...
# COMMAND is the program, after whatever runs it (qemu-user).
set -euo pipefail
session=$1
shift
env -u LC_ALL -u LC_NUMERIC -u LANG "$@" <"$session.in" | cmp - "$session.out"
