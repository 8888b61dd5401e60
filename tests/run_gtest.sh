#!/bin/sh
# Runs a GoogleTest program and fails it when it ends without the summary of its run: a program whose main
# thread was ended (under Wine, a fault it could not dispatch) exits 0 with its tests left unrun.
# Wine quirk: now and then a 64-bit process dies in Wine's own start-up, before any of its code runs (its
# launcher says "ShellExecuteEx failed: Internal error", error 1359); such a start is made again, said so.
log=$(mktemp) rc=$(mktemp)
attempt=1
while :; do
  { "$@"; echo $? >"$rc"; } 2>&1 | tee "$log"
  status=$(cat "$rc")
  if [ "$status" != 0 ] && [ "$attempt" -lt 3 ] && grep -q 'ShellExecuteEx failed: Internal error' "$log" &&
     ! grep -q '^\[==========\]' "$log"; then
    echo "[ retry ] the test program did not start (Wine's start of the process failed, attempt $attempt of 3): started again"
    attempt=$((attempt + 1))
    sleep 1
    continue
  fi
  break
done
if [ "$status" = 0 ] && ! grep -q '^\[  PASSED  \] [0-9]* tests\?\.' "$log"; then
  echo "the test program exited 0 before GoogleTest's summary: its run was cut short"
  status=1
fi
rm -f "$log" "$rc"
exit "$status"
