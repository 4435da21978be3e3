#!/usr/bin/env bash
# What a release refuses, each on a copy of the tree's scripts and release facts, judged by
# refuses.sh (status and reason): scripts/release with a change listed under Unreleased (before
# it installs or builds anything), and the release facts with debian/changelog's newest entry
# dated another day than CHANGELOG.md's newest.
#   tests/release/release_refusals.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
refuses=$top/tests/refuses.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A copy of what the release's facts are read from, in TREE.
copy() {
    mkdir -p "$1/debian"
    cp -r "$top/scripts" "$top/CMakeLists.txt" "$top/CHANGELOG.md" "$1/"
    cp "$top/debian/changelog" "$1/debian/"
}

copy "$scratch/unreleased"
# The tree's own Unreleased section, if any, replaced by one that lists a change.
awk '/^## / && !done { print "## Unreleased\n\n- A change that no release holds yet.\n"; done = 1 }
     /^## / { skipping = ($0 == "## Unreleased") }
     !skipping' "$top/CHANGELOG.md" >"$scratch/unreleased/CHANGELOG.md"
"$refuses" "^release: CHANGELOG.md lists changes under Unreleased" "$scratch/unreleased/scripts/release"

copy "$scratch/dates"
sed -i '0,/^\( -- .*>  \).*/s//\1Sat, 01 Jan 2000 00:00:00 +0000/' "$scratch/dates/debian/changelog"
"$refuses" "^release-facts: debian/changelog's newest entry is dated Sat, 01 Jan 2000" \
    "$scratch/dates/scripts/lib/release-facts" check
