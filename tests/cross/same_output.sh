#!/usr/bin/env bash
# Pipes a set of descriptions through a cross-built kamra and through the
# build machine's own, and fails unless every run of the two writes the same
# bytes and ends with the same status. The set: the examples and the fuzz
# seeds; the example room naming each direction, with each kind of line end,
# plain and under three substitutions; and the files that end a run early.
#   tests/cross/same_output.sh NATIVE_KAMRA [EMULATOR...] CROSS_KAMRA
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
native=$1
shift
cross=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
cp "$source_dir"/examples/*.txt "$work/in/"
for seed in "$source_dir"/tests/fuzz/corpus/description/*; do cp "$seed" "$work/in/seed-${seed##*/}"; done

# Substitutions of every letter, comma and period: two rotations and a
# mirror of the alphabet, each swapping the comma and the period.
letters='a-zA-Z,.'
ciphers=('n-za-mN-ZA-M.,' 'h-za-gH-ZA-G.,' 'zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA.,')
# The direction words as the program's own rule table lists them, one to a
# row; a table written some other way stops the script rather than leaving
# directions untested.
rules="$source_dir/src/decipher/direction_finder.h"
directions=$(sed -n '/DirectionRules{{/,/^}};/s/^ *{"\([a-z]*\)"},.*/\1/p' "$rules")
declared=$(sed -n 's/.*std::array<DirectionRule, \([0-9]*\)> DirectionRules.*/\1/p' "$rules")
if [ -z "$declared" ] || [ "$(wc -w <<<"$directions")" -ne "$declared" ]; then
  echo "same_output.sh: cannot read the direction words of $rules" >&2
  exit 1
fi
for direction in $directions; do
  sed "s/kelet/$direction/" "$source_dir/examples/room.txt" >"$work/lf"
  sed 's/$/\r/' "$work/lf" >"$work/crlf"
  tr '\n' '\r' <"$work/lf" >"$work/cr"
  for ending in lf crlf cr; do
    cp "$work/$ending" "$work/in/$direction-$ending.txt"
    for cipher in 0 1 2; do
      tr "$letters" "${ciphers[$cipher]}" <"$work/$ending" >"$work/in/$direction-$ending-$cipher.txt"
    done
  done
done

# A known word's length and pattern that mislead the solver; more than 50
# words; an empty file and one that begins with byte 26; a long word and
# long runs of blanks before the room; every byte value.
sed s/kelet/semerre/ "$source_dir/examples/room.txt" >"$work/in/no-solution.txt"
printf 'szo fele vezet\n%.0s' {1..20} >"$work/in/too-many-words.txt"
: >"$work/in/empty.txt"
printf '\032%s' "$(cat "$source_dir/examples/room.txt")" >"$work/in/end-of-file-mark.txt"
{ head -c 300000 /dev/zero | tr '\0' x; cat "$source_dir/examples/room.txt"; } >"$work/in/long-word.txt"
{ printf '%300000s' ''; cat "$source_dir/examples/room.txt"; printf '\r\n \r%.0s' {1..750}; } \
  >"$work/in/blanks.txt"
{ cat "$source_dir/examples/room.txt"; awk 'BEGIN { for (i = 0; i < 256; i++) printf "%c", i }'; } \
  >"$work/in/every-byte.txt"

cd "$work/in"
# Names typed at the prompt: each file, a file that is missing, and an empty
# line before a file.
names=(*)
runs=0
differ=0
compare() {
  local label=$1 input=$2 native_status=0 cross_status=0
  "$native" <"$input" >"$work/native.out" || native_status=$?
  "${cross[@]}" <"$input" >"$work/cross.out" || cross_status=$?
  runs=$((runs + 1))
  if [ "$native_status" != "$cross_status" ] || ! cmp -s "$work/native.out" "$work/cross.out"; then
    echo "differs from the native build: $label (status $native_status and $cross_status)" >&2
    cmp "$work/native.out" "$work/cross.out" >&2 || true
    differ=$((differ + 1))
  fi
}
for name in "${names[@]}"; do
  printf '%s\n' "$name" >"$work/name"
  compare "$name" "$work/name"
done
printf 'missing.txt\n' >"$work/name"
compare "a missing file" "$work/name"
printf '\nroom.txt\n' >"$work/name"
compare "an empty name first" "$work/name"

echo "$runs runs, $differ differ from the native build"
[ "$differ" -eq 0 ]
