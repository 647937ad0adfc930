#!/usr/bin/env bash
# Checks that the built package holds exactly its files and the version of
# doc/changelog as dpkg reads it, then runs lintian on it and fails on any
# error or warning it reports, or when lintian is missing: the package job of
# scripts/prerequisites.sh installs it, so no package goes unchecked.
#   scripts/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
source_dir=$(dirname "$0")/..

# What the install puts under its prefix, here /usr, and the lintian
# override, which only the package asks for.
installed=$source_dir/tests/packaging/installed_files.txt
expected=$({
  grep '^[^#]' "$installed" | sed 's|^|./usr/|'
  echo ./usr/share/lintian/overrides/kamra
} | LC_ALL=C sort)
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v "/$" | LC_ALL=C sort)
if [ "$files" != "$expected" ]; then
  printf 'the package holds:\n%s\nbut should hold:\n%s\n' "$files" "$expected" >&2
  exit 1
fi
# The build reads the version from the changelog itself; dpkg must read the
# same there, or the changelog is no longer in Debian's format.
version=$(dpkg-deb --field "$deb" Version)
released=$(dpkg-parsechangelog -l "$source_dir/doc/changelog" --show-field Version)
if [ "$version" != "$released" ]; then
  echo "the package has version $version, but doc/changelog's top entry $released" >&2
  exit 1
fi
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed, so $deb cannot be checked:" \
    "scripts/prerequisites.sh package installs it" >&2
  exit 1
fi
report=$(lintian --display-info "$deb" 2>&1 || true)
[ -n "$report" ] && printf '%s\n' "$report"
if grep -qE '^[EW]: ' <<<"$report"; then
  echo "lintian found errors or warnings in $deb" >&2
  exit 1
fi
echo "lintian: $deb is clean"
