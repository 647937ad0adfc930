#!/usr/bin/env bash
# scripts/prerequisites.sh against a stand-in dpkg-query, apt-get and id on
# PATH: which states of a package count as installed, what is installed
# then, and how a package lock that another run holds is waited for.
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
# apt-get logs its arguments, its lock's timeout as N, and refuses for a
# held lock as often as $work/refusals says.
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/sh
echo "$*" | sed 's/Timeout=[0-9]*/Timeout=N/' >>"$WORK/apt-get.log"
refusals=$(cat "$WORK/refusals")
if [ "$refusals" -gt 0 ]; then
  echo $((refusals - 1)) >"$WORK/refusals"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
STAND_IN
printf '#!/bin/sh\necho "$USER_ID"\n' >"$work/bin/id"
chmod +x "$work/bin"/*

# check NAME STATUSES USER_ID REFUSALS LOCK_WAIT STATUS CALLS MESSAGE: the
# build job (cmake g++ gzip make) with the packages in the given states
# ("PACKAGE STATUS,..."), run as USER_ID, while apt-get is refused for a lock
# REFUSALS times, ends with STATUS, after the apt-get calls CALLS ("...;...")
# and with MESSAGE, if any, among its errors.
failures=0
check() {
  local name=$1 statuses=$2 user=$3 refusals=$4 lock_wait=$5 want_status=$6 want_calls=$7
  local want_message=$8 status=0 calls
  tr ',' '\n' <<<"$statuses" >"$work/status"
  echo "$refusals" >"$work/refusals"
  : >"$work/apt-get.log"
  WORK=$work USER_ID=$user LOCK_WAIT=$lock_wait LC_ALL=C PATH="$work/bin:$PATH" \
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

update='-o DPkg::Lock::Timeout=N update'
install='-o DPkg::Lock::Timeout=N install -y --no-install-recommends'
check 'installed with triggers still to run counts as installed' \
  'cmake triggers-pending,make triggers-awaited' 0 0 600 0 '' ''
check 'unpacked, half-configured, config-files and unknown are missing' \
  'cmake unpacked,g++ half-configured,gzip config-files,make unknown' 0 0 600 \
  0 "$update;$install cmake g++ gzip make" ''
check 'a user other than root is told the line to run' \
  'gzip not-installed' 1000 0 600 1 '' 'sudo apt-get install -y gzip'
check 'a held lock is waited for' \
  'gzip not-installed' 0 1 600 0 "$update;$update;$install gzip" 'holds the package lock'
check 'a lock held longer than LOCK_WAIT ends the run with the refusal' \
  'gzip not-installed' 0 5 0 100 "$update" 'E: Could not get lock'

[ "$failures" -eq 0 ]
