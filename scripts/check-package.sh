#!/usr/bin/env bash
# Runs lintian on the built package, when lintian is installed, and fails on
# any error or warning it reports.
#   scripts/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: $deb is not checked (scripts/prerequisites.sh lintian)"
  exit 0
fi
report=$(lintian --display-info "$deb" 2>&1 || true)
[ -n "$report" ] && printf '%s\n' "$report"
if grep -qE '^[EW]: ' <<<"$report"; then
  echo "lintian found errors or warnings in $deb" >&2
  exit 1
fi
echo "lintian: $deb is clean"
