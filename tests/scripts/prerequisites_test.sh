#!/usr/bin/env bash
# scripts/prerequisites.sh against a stand-in dpkg-query, apt-get and id on
# PATH: which states of a package count as installed, and what is installed
# then.
#   tests/scripts/prerequisites_test.sh
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/prerequisites.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg-query -W -f=FORMAT PACKAGE answers the status that $work/status gives
# PACKAGE ("PACKAGE STATUS" lines), else "installed"; "unknown" is a package
# dpkg has never heard of.
cat >"$work/bin/dpkg-query" <<'STAND_IN'
#!/bin/sh
for package; do :; done
status=$(awk -v p="$package" '$1 == p { print $2 }' "$WORK/status")
[ "$status" = unknown ] && { echo "dpkg-query: no packages found matching $package" >&2; exit 1; }
printf '%s' "${status:-installed}"
STAND_IN
# apt-get logs its arguments.
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/sh
echo "$*" >>"$WORK/apt-get.log"
STAND_IN
printf '#!/bin/sh\necho "$USER_ID"\n' >"$work/bin/id"
chmod +x "$work/bin"/*

# check NAME STATUSES USER_ID STATUS CALLS MESSAGE: the build job (cmake g++
# gzip make) with the packages in the given states ("PACKAGE STATUS,..."),
# run as USER_ID, ends with STATUS, after the apt-get calls CALLS ("...;...")
# and with MESSAGE, if any, among its errors.
failures=0
check() {
  local name=$1 statuses=$2 user=$3 want_status=$4 want_calls=$5 want_message=$6
  local status=0 calls
  tr ',' '\n' <<<"$statuses" >"$work/status"
  : >"$work/apt-get.log"
  WORK=$work USER_ID=$user LC_ALL=C PATH="$work/bin:$PATH" \
    "$script" build >"$work/out" 2>"$work/errors" || status=$?
  calls=$(paste -sd ';' "$work/apt-get.log")
  if [ "$status" != "$want_status" ] || [ "$calls" != "$want_calls" ] ||
    { [ -n "$want_message" ] && ! grep -qF -- "$want_message" "$work/errors"; }; then
    echo "FAILED: $name: status $status (want $want_status)" >&2
    echo "  apt-get calls: $calls" >&2
    echo "  wanted:        $want_calls" >&2
    echo "  errors (wanted among them: \"$want_message\"):" >&2
    sed 's/^/    /' "$work/errors" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check 'installed with triggers still to run counts as installed' \
  'cmake triggers-pending,make triggers-awaited' 0 0 '' ''
check 'unpacked, half-configured, config-files and unknown are missing' \
  'cmake unpacked,g++ half-configured,gzip config-files,make unknown' 0 \
  0 'update;install -y --no-install-recommends cmake g++ gzip make' ''
check 'a user other than root is told the line to run' \
  'gzip not-installed' 1000 1 '' 'sudo apt-get install -y gzip'

[ "$failures" -eq 0 ]
