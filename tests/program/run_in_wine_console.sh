#!/usr/bin/env bash
# Runs the Windows program in a real console, as a user at one does: wineconsole opens a console
# window on a virtual X display (Xvfb), the session's lines are typed into it as keys (xdotool),
# and cmd sends the program's output to a file, which must be the session's .out with CR LF line
# ends. Before each line is typed the program must be waiting for it: still running once its
# output has been still for a while. A program that ends early (a window that closes before its
# last quote is read) fails. A line holding a byte 26 is typed as Ctrl-Z.
#   run_in_wine_console.sh PREFIX_DIR EXE SESSION_DIR/NAME
# PREFIX_DIR is a wine prefix of the console tests' own, made on the first run: the suite's other
# prefix has no display.
set -euo pipefail
prefix=$1 exe=$2 session=$3
export WINEARCH=win32 WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C
scratch=$(mktemp -d)
xvfb="" console=""
cleanup() {
    [ -z "$console" ] || kill "$console" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "wine console: $*"; exit 1; }

# A display number of its own: Xvfb picks a free one and writes it.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [ ! -s "$scratch/display" ] || break
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$scratch/display")
[ -d "$prefix" ] || wineboot -i >/dev/null 2>&1

: >"$scratch/out.txt"
# Started in the scratch folder, with names that need no quotes, which wine's cmd takes
# differently from Windows' own.
cp "$exe" "$scratch/exchange-desk.exe"
(cd "$scratch" && exec wineconsole cmd /c 'exchange-desk.exe > out.txt') >"$scratch/console.log" 2>&1 &
console=$!
window=$(timeout 60 xdotool search --sync --name 'cmd\.exe' | head -1) || fail "no console window came up: $(cat "$scratch/console.log")"
xdotool windowfocus --sync "$window"

# Returns once the output has not grown for half a second.
settle() {
    local size=-1
    while [ "$size" != "$(stat -c %s "$scratch/out.txt")" ]; do
        size=$(stat -c %s "$scratch/out.txt")
        sleep 0.5
    done
}
while IFS= read -r line || [ -n "$line" ]; do
    settle
    kill -0 "$console" 2>/dev/null || fail "the program ended before \"$line\" was typed: $(cat "$scratch/console.log")"
    if [[ "$line" == *$'\x1a'* ]]; then
        xdotool key ctrl+z
    elif [ -n "$line" ]; then
        xdotool type --delay 10 -- "$line"
    fi
    xdotool key Return
done <"$session.in"
for _ in $(seq 200); do
    kill -0 "$console" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$console" 2>/dev/null && fail "the program did not end after the last line; it showed: $(cat "$scratch/out.txt")"
console=""
sed -z 's/\n/\r\n/g' "$session.out" | cmp - "$scratch/out.txt" ||
    fail "the console showed another session: $(cat "$scratch/out.txt")"
echo "wine console: $(basename "$session") typed at a console, byte for byte"
echo "1 passed, 0 failed"
