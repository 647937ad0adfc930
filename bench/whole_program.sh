#!/usr/bin/env bash
# Times the whole program on 128 MiB descriptions of three shapes, next to
# reading the same file whole into one buffer with dd, and reports the median
# times, their ratio and the peak resident memory against the file's size.
#   bench/whole_program.sh [runs]     (default 7 runs of each)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
size=$((128 * 1024 * 1024))

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKAMRA_WERROR=ON >/dev/null
cmake --build build --target kamra -j "$(nproc)" >/dev/null
program=$PWD/build/kamra

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each file is the example room followed by the bulk, so each still names "kelet".
make_shape() {
  local shape=$1 file=$work/$1.txt
  {
    cat examples/room.txt
    case $shape in
      blanks)      yes '      ' | sed 's/^/ /;3~4s/.*//' | head -c "$size"; printf 'a nagy terem ures\n' ;;
      huge-word)   head -c "$size" /dev/zero | tr '\0' 'x'; echo ;;
      blank-lines) yes ' ' | sed 'n;s/ //' | head -c "$size" ;;
    esac
  } >"$file"
  echo "$file"
}

now_ns() { date +%s%N; }

# Median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

time_ms() {
  local start end
  start=$(now_ns)
  "$@" >/dev/null
  end=$(now_ns)
  echo $(((end - start) / 1000000))
}

run_program() { printf '%s\n' "$1" | "$program"; }
run_dd() { dd if="$1" of=/dev/null bs="$2" count=1 status=none; }

printf '%-12s %10s %10s %7s %12s %12s %7s\n' shape 'dd ms' 'kamra ms' ratio 'file MiB' 'peak MiB' 'mem'
for shape in blanks huge-word blank-lines; do
  file=$(make_shape "$shape")
  bytes=$(stat -c %s "$file")
  verdict=$(run_program "$file" | tail -c 40)
  case $verdict in *"kelet."*) ;; *) echo "unexpected verdict for $shape: $verdict" >&2; exit 1 ;; esac
  cat "$file" >/dev/null # both start from the page cache
  dd_ms=$(for _ in $(seq "$runs"); do time_ms run_dd "$file" "$bytes"; done | median)
  program_ms=$(for _ in $(seq "$runs"); do time_ms run_program "$file"; done | median)
  peak_kib=$(printf '%s\n' "$file" | /usr/bin/time -f '%M' "$program" 2>&1 >/dev/null | tail -n 1)
  awk -v s="$shape" -v d="$dd_ms" -v p="$program_ms" -v b="$bytes" -v k="$peak_kib" 'BEGIN {
    printf "%-12s %10.0f %10.0f %7.2f %12.1f %12.1f %7.2f\n", s, d, p, p / d, b / 1048576, k / 1024, k * 1024 / b }'
  rm -f "$file"
done
