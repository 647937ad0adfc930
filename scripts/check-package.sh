#!/usr/bin/env bash
# Checks that the built package holds exactly its files, then runs lintian on
# it, when lintian is installed, and fails on any error or warning it reports.
#   scripts/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1

expected="./usr/bin/kamra
./usr/share/doc/kamra/changelog.gz
./usr/share/doc/kamra/copyright
./usr/share/doc/kamra/examples/enciphered.txt
./usr/share/doc/kamra/examples/room.txt
./usr/share/lintian/overrides/kamra
./usr/share/man/man1/kamra.1.gz"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v "/$" | LC_ALL=C sort)
if [ "$files" != "$expected" ]; then
  printf 'the package holds:\n%s\nbut should hold:\n%s\n' "$files" "$expected" >&2
  exit 1
fi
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
