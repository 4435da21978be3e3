#!/usr/bin/env bash
# What two documents must say alike, where each is written on its own: the manual page that
# configure made (MANUAL, its date from CHANGELOG.md, its table from src/rate_table.cpp) is dated
# as the release facts date the release, and the Windows README.txt names the twelve countries
# of that table, in its order.
#   tests/release/documents_agree_test.sh MANUAL
set -euo pipefail
manual=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
date=$("$top/scripts/lib/release-facts" date)
manual_date=$(sed -n 's/^\.TH EXCHANGE-DESK 1 \([^ ]*\) .*/\1/p' "$manual")
[ "$manual_date" = "$date" ] || { echo "documents: the manual is dated $manual_date, the release $date"; exit 1; }
countries=$(awk -F'\t' 'NF == 4 && $1 != "Country" { print $1 }' "$manual" | paste -sd, | sed 's/,/, /g; s/, \([^,]*\)$/ and \1/')
listed=$(tr '\n' ' ' <"$top/doc/windows-readme.txt" | sed -n 's/.*The twelve countries are \([^.]*\)\..*/\1/p' | tr -s ' ')
[ "$listed" = "$countries" ] ||
    { echo "documents: README.txt names $listed; the table holds $countries"; exit 1; }
echo "documents: the manual dated $date, README.txt naming the table's twelve countries"
echo "1 passed, 0 failed"
