#!/usr/bin/env bash
# Every program answers --version with its name and the project's one
# version number, without a display and without touching the network.
#   version_test.sh VERSION PROGRAM...
set -euo pipefail
expected=$1
shift
failures=0
for program in "$@"; do
  name=$(basename "$program")
  status=0
  line=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --version) || status=$?
  if [ "$status" != 0 ] || [ "$line" != "$name $expected" ]; then
    echo "FAIL: $name --version printed '$line' (exit $status), expected '$name $expected'" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] && echo "version: every program says $expected"
exit "$failures"
