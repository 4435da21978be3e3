#!/usr/bin/env bash
# lintian on the files given (.changes, .dsc, .deb), judged as Debian judges a package: every
# tag of any severity (--pedantic, with the informational ones) fails, but the overrides that
# carry their reasons and the tags below, which only compare the package with the release of
# the lintian that runs: they are shown, and fail nothing. No debian/ gives none of them on
# Debian 12, 13 and unstable at once: each value that a newer release's lintian asks for, an
# older one's calls an error or a warning.
#   out-of-date-standards-version             the Standards-Version is that of Debian 12's policy
#   package-uses-old-debhelper-compat-version compat 14 is experimental in Debian 12's debhelper
#   redundant-priority-optional-field         newer dpkg takes it as the default; Debian 12's
#                                             lintian warns where it is missing
#   redundant-rules-requires-root-no-field    newer dpkg takes it as the default; Debian 12's
#                                             defaults to needing root, so the field stays
#   tests/package/lint.sh FILE...
set -euo pipefail
release_tags='out-of-date-standards-version|package-uses-old-debhelper-compat-version'
release_tags+='|redundant-priority-optional-field|redundant-rules-requires-root-no-field'
tags=$(lintian --pedantic -I --tag-display-limit 0 "$@" 2>&1 | grep -v '^running with root privileges' || true)
release=$(grep -E "^[IP]: [^ ]+( source)?: ($release_tags)( |$)" <<<"$tags" || true)
rest=$(grep -vE "^[IP]: [^ ]+( source)?: ($release_tags)( |$)" <<<"$tags" || true)
[ -z "$release" ] || { echo "lintian, comparing with its own release (shown, not failed):"; echo "$release"; }
[ -z "$rest" ] || { echo "lintian:"; echo "$rest"; exit 1; }
echo "lintian: no other tags for $(for file in "$@"; do printf '%s ' "$(basename "$file")"; done)"
