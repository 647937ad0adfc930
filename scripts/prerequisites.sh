#!/usr/bin/env bash
# The Debian packages that each job needs, kept in this one place. Installs
# the missing ones when run as root; otherwise prints the apt-get line that
# would and fails. Another apt or dpkg run that holds the package lock (an
# unattended upgrade, say) is waited for, up to LOCK_WAIT seconds.
#   scripts/prerequisites.sh JOB...    JOB: build test lint fuzz bench package
#                                           cross-TRIPLE (cross-aarch64-linux-gnu, ...)
#                                           compiler-COMPILER (compiler-clang++-14, ...)
set -euo pipefail
lock_wait=${LOCK_WAIT:-600}

packages_for() {
  case $1 in
    build)   echo cmake g++ make gzip ;;
    # npm is Debian's unless the machine's own Node.js brought one, as NodeSource's, which conflicts with it.
    test)    echo cmake g++ make gzip libgtest-dev man-db dash tmux locales libvterm-dev pkg-config unicode-data nodejs "$(command -v npm >/dev/null || echo npm)" ;;
    lint)    echo cmake g++ make clang-format clang-tidy libgtest-dev libbenchmark-dev ;;
    fuzz)    echo cmake clang libclang-rt-dev make ;;
    bench)   echo cmake g++ make libbenchmark-dev time ;;
    # The package is always checked with lintian, so it is part of the job.
    package) echo cmake g++ make gzip dpkg-dev file lintian ;;
    # Debian's cross compiler, and GoogleTest's sources to build with it;
    # i686 programs run with the 32-bit libraries of an x86-64 system, on
    # the kernel itself where it was built to run them and under qemu-user
    # where not, and the others under qemu-user.
    cross-i686-linux-gnu) echo cmake make googletest g++-i686-linux-gnu libc6-i386 lib32stdc++6 qemu-user ;;
    cross-*) echo cmake make googletest qemu-user "g++-${1#cross-}" ;;
    # A compiler of `make test-compilers`, by the name it is run by.
    compiler-g++-*) echo "g++-${1#compiler-g++-}" ;;
    compiler-clang++-*) echo "clang-${1#compiler-clang++-}" ;;
    *) echo "unknown job: $1" >&2; return 1 ;;
  esac
}

wanted=()
for job in "$@"; do
  read -r -a packages <<<"$(packages_for "$job")"
  wanted+=("${packages[@]}")
done

if ! command -v dpkg-query >/dev/null; then
  echo "not a Debian system: make sure these are installed: ${wanted[*]}" >&2
  exit 0
fi

# A package whose triggers have yet to run (triggers-pending or
# triggers-awaited) is installed and usable; dpkg runs them at its next
# call. Counted as missing, it sent every later run to apt-get, and so into
# the lock of whichever run left it so.
missing=()
for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  case $status in
    installed | triggers-pending | triggers-awaited) ;;
    *) missing+=("$package") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

# apt-get with the time left to wait for the package lock. It waits itself
# for dpkg's locks (DPkg::Lock::Timeout) but not for those of the package
# lists and the download cache, so a refusal for a lock is tried again here
# until the time is up. Messages in English, to tell a lock's refusal apart.
deadline=$((SECONDS + lock_wait))
told=no
apt_get() {
  local errors status
  errors=$(mktemp)
  while true; do
    status=0
    # Standard input stays with the caller: `printf name | make run` must
    # reach the program.
    LC_ALL=C apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) \
      "$@" </dev/null 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q '^E: Could not get lock' "$errors" ||
      [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$told" = no ]; then
      echo "another apt or dpkg run holds the package lock; trying again every 2 seconds" \
        "for at most $((deadline - SECONDS)) seconds more (LOCK_WAIT=$lock_wait)" >&2
      told=yes
    fi
    sleep 2
  done
}

apt_get update
DEBIAN_FRONTEND=noninteractive apt_get install -y --no-install-recommends "${missing[@]}"
