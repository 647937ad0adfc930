#!/usr/bin/env bash
# A 32-bit build reads files of more than 2 GiB and more than 4 GiB as the
# 64-bit build does: sparse files, their holes one long word of NUL bytes,
# each followed by the example room, which names kelet.
#   tests/cross/large_files.sh KAMRA
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
kamra=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 2500M 4500M; do
  truncate -s "$size" "$work/large.txt"
  cat "$source_dir/examples/room.txt" >>"$work/large.txt"
  printf '%s\n' "$work/large.txt" >"$work/name"
  verdict=$("$kamra" <"$work/name" | tail -c 40)
  case $verdict in
    *'helyes irany : kelet.'*) echo "$size and the room: kelet" ;;
    *) echo "$size and the room: $verdict" >&2; exit 1 ;;
  esac
  rm "$work/large.txt"
done
