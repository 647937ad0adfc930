#!/usr/bin/env bash
# The time that a build of this tree stands for, in seconds since the epoch,
# for SOURCE_DATE_EPOCH: the last commit's time in a git checkout of the
# project, otherwise (an unpacked source archive) the date of the newest
# entry of doc/changelog.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  git log -1 --format=%ct
  exit 0
fi
released=$(sed -n 's/^ -- .*>  //p' doc/changelog | head -n 1)
date -d "$released" +%s
