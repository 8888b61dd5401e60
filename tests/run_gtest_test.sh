#!/bin/sh
# The test runner's own cases, with stand-in programs: a start Wine failed is made again (at most 3 times,
# each said), a real failure is not, and an exit 0 without GoogleTest's summary fails.
runner="$(dirname "$0")/run_gtest.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# A stand-in that fails its first $1 starts as Wine's launcher does, then prints $2 and exits $3.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
n=$(cat "$COUNT" 2>/dev/null || echo 0); n=$((n + 1)); echo "$n" >"$COUNT"
if [ "$n" -le "$1" ]; then echo "ShellExecuteEx failed: Internal error."; exit 1; fi
printf '%b' "$2"; exit "$3"
PROGRAM
chmod +x "$work/program"
passed='[==========] 1 test ran.\n[  PASSED  ] 1 test.\n'
failed='[==========] 1 test ran.\n[  FAILED  ] 1 test.\n'
# name | failed starts | output | exit code | expected runner status | expected starts | expected retry lines
while IFS='|' read -r name fails output code want starts retries; do
  rm -f "$work/count"
  out=$(COUNT="$work/count" sh "$runner" "$work/program" "$fails" "$output" "$code")
  got=$?
  n=$(cat "$work/count")
  r=$(printf '%s\n' "$out" | grep -c '^\[ retry \]')
  if [ "$got" != "$want" ] || [ "$n" != "$starts" ] || [ "$r" != "$retries" ]; then
    echo "FAILED $name: status $got (want $want), starts $n (want $starts), retries $r (want $retries)"
    printf '%s\n' "$out"
    status=1
  else
    echo "ok $name"
  fi
done <<CASES
passes at once|0|$passed|0|0|1|0
passes after one failed start|1|$passed|0|0|2|1
three failed starts fail|3|$passed|0|1|3|2
a failed test is not run again|0|$failed|1|1|1|0
exit 0 without the summary fails|0|no summary\n|0|1|1|0
CASES
exit $status
