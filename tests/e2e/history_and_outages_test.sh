# --history and --outages read the run records of the state folder: no display, no
# script, no run log; a damaged line is skipped, control characters arrive escaped, a
# bad date is bad use and a store that is a planted link is refused.
source "$(dirname "$0")/lib.sh"

export TZ=XST-1  # one hour east of UTC, no summer time
store=$work/state/vintalo/records.jsonl
mkdir -p -m 700 "$work/state/vintalo"

out=$(headless "$work/vintalo_router" --history) || fail "empty store: exit status $?: $out"
[ "$out" = "No runs recorded." ] || fail "empty store printed: $out"
[ ! -e "$log_file" ] || fail "--history wrote a run log"

cat >"$store" <<'LINES'
{"atMs":1797300000000,"boot":"b","kind":"run-start","pid":0,"pidStart":0,"run":"r1","script":"/s/vintalo_router.txt","trigger":"schedule"}
{"atMs":1797300012000,"command":"conectar","durationMs":12000,"error":"refused \u001b[2J","kind":"run-end","line":2,"outcome":"ended-early","run":"r1"}
{"kind":"run-verify","run":"r1","text":"still down"}
{"kind":"run-start","run":"r2","atMs":17973
{"atMs":1797303600000,"boot":"b","kind":"run-start","pid":0,"pidStart":0,"run":"r3","script":"/s/vintalo_router.txt","trigger":"now!"}
{"atMs":1797299940000,"boot":"b","kind":"outage-start","outage":"o1","pid":0,"pidStart":0,"probes":[{"probe":"ping 10.0.0.1","error":"timeout"}]}
{"kind":"outage-run","outage":"o1","run":"r1","runStartMs":1797300000000,"recovered":true}
{"atMs":1797300600000,"kind":"outage-end","outage":"o1","probes":[{"probe":"http://x/","error":"HTTP 503, \"busy\""}]}
LINES

out=$(headless "$work/vintalo_router" --history) || fail "exit status $?: $out"
expected="STARTED              TRIGGER   OUTCOME      LINE               DURATION  SCRIPT                 VERIFICATION, ERROR
2026-12-15 04:00:00  now!      interrupted  -                  -         /s/vintalo_router.txt
2026-12-15 03:00:00  schedule  ended-early  line 2 (conectar)  12 s      /s/vintalo_router.txt  still down  error: refused \\x1b[2J"
[ "$out" = "$expected" ] || fail "--history printed: $out"
code=0
out=$(headless "$work/vintalo_router" --history abc 2>&1) || code=$?
[ "$code" = 64 ] || fail "--history abc ended with $code: $out"
grep -qF -- '--history takes a number of runs from 1 up, not "abc"' <<<"$out" || fail "$out"
out=$(headless "$work/vintalo_router" --history 1 --json) || fail "exit status $?: $out"
python3 -c 'import json,sys; r=json.loads(sys.argv[1]); assert r["outcome"]=="interrupted" and r["trigger"]=="now!", r' "$out" ||
    fail "--json printed: $out"

out=$(headless "$work/vintalo_router" --outages) || fail "exit status $?: $out"
grep -qF '2026-12-15 02:59:00  2026-12-15 03:10:00  11 min 00 s  runs: 03:00:00 recovered  recovered: yes' <<<"$out" ||
    fail "--outages printed: $out"
out=$(headless "$work/vintalo_router" --outages --csv --since 2026-12-15T03:05) || fail "exit status $?: $out"
# Recorded before the cause and the run's trigger were kept: cause unknown, fixed by a run.
expected='start,end,state,duration_s,runs,recovered,run_starts,probe_errors,cause,fixed_by
2026-12-15T02:59:00.000+01:00,2026-12-15T03:10:00.000+01:00,ended,660,1,yes,2026-12-15T03:00:00.000+01:00 recovered,"ping 10.0.0.1: timeout; http://x/: HTTP 503, ""busy""",unknown,run'
[ "$out" = "$expected" ] || fail "--csv printed: $out"
out=$(headless "$work/vintalo_router" --outages --since 2026-12-16) || fail "exit status $?: $out"
[ "$out" = "No outages recorded." ] || fail "--since printed: $out"

code=0
out=$(headless "$work/vintalo_router" --outages --since 2026-12-32 2>&1) || code=$?
[ "$code" = 64 ] || fail "a bad date ended with $code: $out"
grep -qF '"2026-12-32" is not a date of the form YYYY-MM-DD' <<<"$out" || fail "$out"
code=0
out=$(headless "$work/vintalo_router" --csv 2>&1) || code=$?
[ "$code" = 64 ] || fail "--csv alone ended with $code: $out"

mv "$store" "$work/elsewhere.jsonl"
ln -s "$work/elsewhere.jsonl" "$store"
code=0
out=$(headless "$work/vintalo_router" --history 2>&1) || code=$?
[ "$code" = 1 ] || fail "a linked store ended with $code: $out"
grep -qF "records.jsonl is a symbolic link; refused" <<<"$out" || fail "$out"
echo "ok"
