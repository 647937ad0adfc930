#!/usr/bin/env bash
# Times the whole program on 128 MiB descriptions of five shapes, next to one
# streaming pass over the same file (wc -l) and to reading it whole into one
# buffer (dd bs=SIZE), and reports the median times, the ratio to wc -l and
# the peak resident memory. Then /dev/urandom, which must be refused at once,
# and a sparse file larger than the machine's memory, which must give kelet.
#   bench/whole_program.sh [runs]     (default 7 runs of each)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
size=$((128 * 1024 * 1024))

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target kamra -j "$(nproc)" >/dev/null
program=$PWD/build/kamra

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each file is the example room followed by the bulk, so each still names
# "kelet", except the one of many words, which is refused.
make_shape() {
  local shape=$1 file=$work/$1.txt
  {
    cat examples/room.txt
    case $shape in
      blanks)      yes '      ' | sed 's/^/ /;3~4s/.*//' | head -c "$size"; printf 'a nagy terem ures\n' ;;
      huge-word)   head -c "$size" /dev/zero | tr '\0' 'x'; echo ;;
      blank-lines) yes ' ' | sed 'n;s/ //' | head -c "$size" ;;
      crlf-lines)  yes '   ' | sed 'n;s/.*//' | sed 's/$/\r/' | head -c "$size" ;;
      many-words)  yes 'szo fele vezet' | head -c "$size" ;;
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
run_wc() { wc -l "$1"; }
run_dd() { dd if="$1" of=/dev/null bs="$2" count=1 status=none; }
peak_mib() { printf '%s\n' "$1" | /usr/bin/time -f '%M' "$program" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'; }

verdict_of() { run_program "$1" | tail -c 40 | tr -d '\n' | sed 's/.*: //'; }

expect() {
  local got
  got=$(verdict_of "$1")
  case $got in *"$2"*) ;; *) echo "unexpected verdict for $1: $got" >&2; exit 1 ;; esac
}

printf '%-12s %8s %8s %9s %9s %9s\n' shape 'wc ms' 'dd ms' 'kamra ms' 'kamra/wc' 'peak MiB'
for shape in blanks huge-word blank-lines crlf-lines many-words; do
  file=$(make_shape "$shape")
  bytes=$(stat -c %s "$file")
  if [ "$shape" = many-words ]; then expect "$file" 'tul sok szo.'; else expect "$file" 'kelet.'; fi
  cat "$file" >/dev/null # all three start from the page cache
  wc_ms=$(for _ in $(seq "$runs"); do time_ms run_wc "$file"; done | median)
  dd_ms=$(for _ in $(seq "$runs"); do time_ms run_dd "$file" "$bytes"; done | median)
  program_ms=$(for _ in $(seq "$runs"); do time_ms run_program "$file"; done | median)
  awk -v s="$shape" -v w="$wc_ms" -v d="$dd_ms" -v p="$program_ms" -v m="$(peak_mib "$file")" 'BEGIN {
    printf "%-12s %8.0f %8.0f %9.0f %9.2f %9s\n", s, w, d, p, p / (w > 0 ? w : 1), m }'
  rm -f "$file"
done

echo
expect /dev/urandom 'tul sok szo.'
printf '/dev/urandom: refused in %s ms, peak %s MiB\n' "$(time_ms run_program /dev/urandom)" "$(peak_mib /dev/urandom)"

memory_kib=$(awk '/MemTotal/ { print $2 }' /proc/meminfo)
sparse=$work/sparse.txt
cp examples/room.txt "$sparse"
truncate -s $(((memory_kib + 8 * 1024 * 1024) * 1024)) "$sparse"
expect "$sparse" 'kelet.'
printf 'sparse file of %s GiB: %s ms, peak %s MiB\n' "$(($(stat -c %s "$sparse") >> 30))" \
  "$(time_ms run_program "$sparse")" "$(peak_mib "$sparse")"
