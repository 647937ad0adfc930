#!/usr/bin/env bash
# Builds the Debian package twice with `make package`, from two clones of the
# last commit in two folders of different names, and fails unless the two
# packages are the same bytes. Uncommitted changes are not part of the check.
#   scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$PWD/build/reproducible
rm -rf "$work"
mkdir -p "$work"
hashes=()
for folder in one another-folder; do
  git clone -q --no-hardlinks . "$work/$folder"
  if ! make -C "$work/$folder" package </dev/null >"$work/$folder.log" 2>&1; then
    cat "$work/$folder.log"
    echo "make package failed in $work/$folder" >&2
    exit 1
  fi
  deb=$(ls "$work/$folder"/build/kamra_*.deb)
  hash=$(sha256sum "$deb" | cut -d' ' -f1)
  echo "$hash  $deb"
  hashes+=("$hash")
done
if [ "${hashes[0]}" != "${hashes[1]}" ]; then
  echo "the two packages differ" >&2
  exit 1
fi
rm -rf "$work"
echo "reproducible: both packages are the same bytes"
