#!/bin/sh
# Runs a GoogleTest program and fails it when it ends without the summary of its run: a program whose main
# thread was ended (under Wine, a fault it could not dispatch) exits 0 with its tests left unrun.
log=$(mktemp) rc=$(mktemp)
{ "$@"; echo $? >"$rc"; } 2>&1 | tee "$log"
status=$(cat "$rc")
if [ "$status" = 0 ] && ! grep -q '^\[  PASSED  \] [0-9]* tests\?\.' "$log"; then
  echo "the test program exited 0 before GoogleTest's summary: its run was cut short"
  status=1
fi
rm -f "$log" "$rc"
exit "$status"
