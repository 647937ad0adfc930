#!/usr/bin/env bash
# Times the whole program on 128 MiB descriptions of six shapes, next to
# `cat FILE > /dev/null` (the floor: the kernel's copy into a buffer and
# nothing else) and `wc -l FILE`, and reports the median times, kamra/cat and
# the peak resident memory. Each command is started and timed by
# bench/timed_run.cpp with wait4, so no shell start-up is counted, and the
# commands take turns run by run, so that a busy spell of the machine falls
# on all of them. Then the example run, /dev/urandom, which must be refused at
# once, and a sparse file larger than the machine's memory, which must give
# kelet.
#   bench/whole_program.sh [runs]     (default 5 runs of each; SIZE_MIB=128;
#                                      SPARSE=no leaves out the sparse file,
#                                      SHAPES="huge-word ..." picks shapes)
# With BEFORE=path/to/an/older/kamra, that program is timed alongside.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
size=$((${SIZE_MIB:-128} * 1024 * 1024))
before=${BEFORE:-}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target kamra timed_run -j "$(nproc)" >/dev/null
program=$PWD/build/kamra
timed_run=$PWD/build/bench/timed_run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each file is the example room followed by the bulk, so each still names
# "kelet", except the one of many words, which is refused at its 51st word.
make_shape() {
  local shape=$1 file=$work/$1.txt
  {
    cat examples/room.txt
    case $shape in
      blanks)      yes '      ' | sed 's/^/ /;3~4s/.*//' | head -c "$size"; printf 'a nagy terem ures\n' ;;
      huge-word)   head -c "$size" /dev/zero | tr '\0' 'x'; echo ;;
      # A line end every 2 or 3 bytes: CR, LF and CR LF, with single spaces.
      dense-lines) yes $' \r \n \r\n\r \n\r\n' | head -c "$size" ;;
      blank-lines) yes ' ' | sed 'n;s/ //' | head -c "$size" ;;
      crlf-lines)  yes '   ' | sed 'n;s/.*//' | sed 's/$/\r/' | head -c "$size" ;;
      many-words)  yes 'szo fele vezet' | head -c "$size" ;;
    esac
  } >"$file"
  echo "$file"
}

# The program reads the file's name from standard input.
name_file() {
  printf '%s\n' "$1" >"$work/name"
  echo "$work/name"
}

# Median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Greatest of the numbers on standard input.
greatest() { sort -n | tail -n 1; }

verdict_of() { "$1" <"$(name_file "$2")" | tail -c 40 | tr -d '\n' | sed 's/.*: //'; }

expect() {
  local got
  got=$(verdict_of "$program" "$1")
  case $got in *"$2"*) ;; *) echo "unexpected verdict for $1: $got" >&2; exit 1 ;; esac
  [ -z "$before" ] && return
  got=$(verdict_of "$before" "$1")
  case $got in *"$2"*) ;; *) echo "unexpected verdict of $before for $1: $got" >&2; exit 1 ;; esac
}

# Runs every command once per round, in turn; each line of $work/times.NAME
# is one run's milliseconds and peak KiB.
time_rounds() {
  local file=$1 names
  names=$(name_file "$file")
  rm -f "$work"/times.*
  for _ in $(seq "$runs"); do
    "$timed_run" /dev/null cat "$file" >>"$work/times.cat"
    "$timed_run" /dev/null wc -l "$file" >>"$work/times.wc"
    "$timed_run" "$names" "$program" >>"$work/times.kamra"
    [ -z "$before" ] || "$timed_run" "$names" "$before" >>"$work/times.before"
  done
}
ms_of() { cut -d ' ' -f 1 "$work/times.$1" | median; }
cpu_ms_of() { cut -d ' ' -f 3 "$work/times.$1" | median; }
peak_of() { cut -d ' ' -f 2 "$work/times.$1" | greatest | awk '{ printf "%.1f", $1 / 1024 }'; }

# Wall times, then the same ratio in processor time (user and system).
header='| shape | MiB | cat ms | wc -l ms | kamra ms | kamra/cat | kamra/cat CPU | peak MiB |'
rule='|---|---|---|---|---|---|---|---|'
[ -z "$before" ] || { header+=' before ms | before/cat | before/cat CPU | before peak MiB |'; rule+='---|---|---|---|'; }
echo "$header"
echo "$rule"
for shape in ${SHAPES-blanks huge-word dense-lines blank-lines crlf-lines many-words}; do
  file=$(make_shape "$shape")
  if [ "$shape" = many-words ]; then expect "$file" 'tul sok szo.'; else expect "$file" 'kelet.'; fi
  cat "$file" >/dev/null # every command starts from the page cache
  time_rounds "$file"
  line=$(awk -v s="$shape" -v b="$(stat -c %s "$file")" -v c="$(ms_of cat)" -v w="$(ms_of wc)" \
    -v k="$(ms_of kamra)" -v cc="$(cpu_ms_of cat)" -v kc="$(cpu_ms_of kamra)" \
    -v m="$(peak_of kamra)" 'BEGIN {
    printf "| %s | %.0f | %.1f | %.1f | %.1f | %.2f | %.2f | %s |",
      s, b / 1048576, c, w, k, k / c, kc / (cc > 0 ? cc : 1), m }')
  if [ -n "$before" ]; then
    line+=$(awk -v c="$(ms_of cat)" -v p="$(ms_of before)" -v cc="$(cpu_ms_of cat)" \
      -v pc="$(cpu_ms_of before)" -v m="$(peak_of before)" 'BEGIN {
      printf " %.1f | %.2f | %.2f | %s |", p, p / c, pc / (cc > 0 ? cc : 1), m }')
  fi
  echo "$line"
  rm -f "$file"
done

echo
# The example run is over in a few milliseconds, so it takes ten times the
# runs, the programs again taking turns.
example=$PWD/examples/enciphered.txt
expect "$example" 'kelet.'
rm -f "$work"/times.*
for _ in $(seq $((runs * 10))); do
  "$timed_run" "$(name_file "$example")" "$program" >>"$work/times.kamra"
  [ -z "$before" ] || "$timed_run" "$work/name" "$before" >>"$work/times.before"
done
printf 'the example run: %s ms (processor %s ms), peak %s MiB' \
  "$(ms_of kamra)" "$(cpu_ms_of kamra)" "$(peak_of kamra)"
[ -z "$before" ] || printf '; before: %s ms (processor %s ms), peak %s MiB' \
  "$(ms_of before)" "$(cpu_ms_of before)" "$(peak_of before)"
echo

expect /dev/urandom 'tul sok szo.'
"$timed_run" "$(name_file /dev/urandom)" "$program" | awk '{
  printf "/dev/urandom: refused in %s ms, peak %.1f MiB\n", $1, $2 / 1024 }'

# It reads tens of GiB, and fills the page cache with them.
[ "${SPARSE:-yes}" = no ] && exit 0
memory_kib=$(awk '/MemTotal/ { print $2 }' /proc/meminfo)
sparse=$work/sparse.txt
cp examples/room.txt "$sparse"
truncate -s $(((memory_kib + 8 * 1024 * 1024) * 1024)) "$sparse"
expect "$sparse" 'kelet.'
"$timed_run" "$(name_file "$sparse")" "$program" | awk -v g="$(($(stat -c %s "$sparse") >> 30))" '{
  printf "sparse file of %s GiB: %.0f ms, peak %.1f MiB\n", g, $1, $2 / 1024 }'
