#!/usr/bin/env bash
# The built tolv-syntax(7) carries the version, holds every example, and groff reads it
# without a warning (the check lintian makes of an installed page).
# Usage: check_man_page.sh PAGE VERSION; status 77 (skipped) without groff.
set -euo pipefail
page=$1 version=$2
grep -q "^\.TH TOLV-SYNTAX 7 \"[0-9]*\" \"Tolv $version\"" "$page" ||
  { echo "FAIL: $page has no .TH line with the version $version"; exit 1; }
[ "$(grep -c '^You type' "$page")" -eq "$(grep -c '^\\fBtolv\\fR writes:' "$page")" ] ||
  { echo "FAIL: an example of $page lacks its HTML"; exit 1; }
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff warns about $page:"; echo "$warnings"; exit 1; }
echo "$page reads cleanly"
