#!/bin/sh
# Run by ctest after every other test: nothing of the run is left. Each test
# program marks its processes with KAMRA_TEST_RUN, the pid of the ctest that
# started it, which is this script's parent, and keeps its scratch folder in
# /tmp/kamra-run-RUN-*, with a link to each short folder /tmp/kamra-test-*
# that it made (tests/support/leftovers.h). A program ends what it leaves
# and removes its folder itself; what is still there after the run was left
# by one that did not get that far. It is named, then ended and removed, so
# that the next run starts clean, and the test fails.
run=$PPID
left=0

# The processes of the run, and what they run.
processes() {
  grep -lxzF "KAMRA_TEST_RUN=$run" /proc/[0-9]*/environ 2>/dev/null | while read -r environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# A test program's last processes may still be on their way out.
tries=0
while [ -n "$(processes)" ] && [ $tries -lt 50 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
if [ $tries -eq 50 ]; then
  left=1
  processes | while read -r pid command; do
    echo "left: process $pid: $command"
    kill -KILL "$pid" 2>/dev/null
  done
fi

# Only this user's folders of the shapes the tests make: /tmp is everyone's.
for folder in /tmp/kamra-run-"$run"-*; do
  [ -d "$folder" ] && [ ! -L "$folder" ] && [ -O "$folder" ] || continue
  for link in "$folder"/*; do
    [ -L "$link" ] || continue
    short=$(readlink "$link")
    case $short in
      /tmp/kamra-test-??????) ;;
      *) continue ;;
    esac
    if [ -d "$short" ] && [ ! -L "$short" ] && [ -O "$short" ]; then
      echo "left: folder $short"
      rm -rf "$short"
    fi
  done
  echo "left: folder $folder:"
  ls -A "$folder"
  rm -rf "$folder"
  left=1
done
exit $left
