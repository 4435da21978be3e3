#!/usr/bin/env bash
# The decimal symbol as a Windows user set it, U+00B7, shown at a console in each code page that
# chcp gives it, and in redirected output as the ANSI code page's byte. Under wine, the console
# is a pseudo-terminal (script(1)) that wine shows in UTF-8 whatever the console's code page:
# what reaches it is what the console showed. The worked example's input comes from a file, so
# only the output is the console.
#   run_console_separator.sh PREFIX_DIR EXE SESSION_DIR/worked_example
# PREFIX_DIR is a wine prefix of this test's own, made on the first run: the setting is changed
# there and nowhere else.
set -euo pipefail
prefix=$1 exe=$2 session=$3
export WINEARCH=win32 WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
[ -d "$prefix" ] || wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d '·' /f >/dev/null
cp "$exe" "$scratch/exchange-desk.exe"
cp "$session.in" "$scratch/in.txt"
cd "$scratch"

faults=0
# CODE_PAGE and what the console must show for it: U+00B7 where the code page has it (0xFA in
# the OEM ones, 850 and 437, 0xB7 in 1252), its best fit U+30FB in 932, which lacks it.
for row in "850 ·" "437 ·" "1252 ·" "65001 ·" "932 ・"; do
    read -r page separator <<<"$row"
    shown=$(timeout 60 script -qec "wine cmd /c \"chcp $page >nul & exchange-desk.exe < in.txt\"" /dev/null </dev/null)
    if ! grep -q "exchanges for 2146${separator}00  Schilling" <<<"$shown"; then
        echo "console separator: code page $page shows: $(grep -a Schilling <<<"$shown")"
        faults=$((faults + 1))
    fi
done
# Redirected, the ANSI code page's byte (1252 here), as files have it.
wine cmd /c "exchange-desk.exe < in.txt > out.txt"
if ! grep -q $'2146\xb700  Schilling\r$' out.txt; then
    echo "console separator: redirected output holds: $(grep -a Schilling out.txt | od -c | head -3)"
    faults=$((faults + 1))
fi
[ "$faults" = 0 ] || exit 1
echo "console separator: U+00B7 shown in code pages 850, 437, 1252, 65001 and 932, and 0xB7 in a file"
