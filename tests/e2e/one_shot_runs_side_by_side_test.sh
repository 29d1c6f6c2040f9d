# One script for many devices at once: one-shot runs started together, each with its
# own environment (PORT) and its own --set value (DEVICE), each reach their own device
# once and end with their own run's code, beside a resident program of the same script.
# A second start used to hand its "now!" to the first, which ran the script again with
# its own environment: one device reached three times, three successes reported. The
# run records and the log they share stay whole: every line one whole JSON object or log
# line, no run lost.
source "$(dirname "$0")/lib.sh"

devices=8
python3 "$(dirname "$0")/../../tools/fleet_peer.py" --devices $devices --fail-every 3 \
    --ports-file "$work/ports" --time-limit 100 >"$work/peer.log" 2>&1 &
router_pid=$!
wait_for '[ -s "$work/ports" ]' || fail "the devices did not start: $(cat "$work/peer.log")"

cat >"$work/vintalo_router.txt" <<'SCRIPT'
conectar 127.0.0.1:${env:PORT}
esperar ${DEVICE}>
enviar reconnect ${DEVICE}
esperar done ${DEVICE}
SCRIPT

# A resident program of the script, waiting on its schedule: the one-shot runs go past it.
# Not through the function, so that $! is the program itself.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" '03:00' \
    2>"$work/resident.err" &
pid=$!
wait_for 'grep -q "started: schedule \"03:00\"" "$work/resident.err"' ||
    fail "the resident program did not start: $(cat "$work/resident.err")"

pids=()
while read -r name port; do
    PORT=$port headless "$work/vintalo_router" 'now!' --set "DEVICE=$name" \
        >"$work/$name.out" 2>"$work/$name.err" &
    pids+=("$name:$!")
done <"$work/ports"
for entry in "${pids[@]}"; do
    name=${entry%%:*}
    code=0
    wait "${entry#*:}" || code=$?
    index=${name#r}
    expected=0
    [ $((index % 3)) -ne 2 ] || expected=2
    [ $code -eq $expected ] || fail "$name: exit status $code, not $expected: $(cat "$work/$name.err")"
    [ ! -s "$work/$name.out" ] || fail "$name said on standard output: $(cat "$work/$name.out")"
    grep -q "run started (now!)" "$work/$name.err" || fail "$name: no run of its own: $(cat "$work/$name.err")"
    # Reached once, with its own value, and no other device got it.
    [ "$(grep -c "^$name recv \"reconnect " "$work/peer.log")" -eq 1 ] ||
        fail "$name reached other than once: $(grep "^$name " "$work/peer.log")"
    grep -q "^$name recv \"reconnect $name\"$" "$work/peer.log" ||
        fail "$name got another value: $(grep "^$name " "$work/peer.log")"
done
[ "$(grep -c ' recv "reconnect ' "$work/peer.log")" -eq $devices ] ||
    fail "devices reached: $(grep ' recv ' "$work/peer.log")"
! grep -q "run started" "$work/resident.err" || fail "the resident program ran: $(cat "$work/resident.err")"
kill -0 "$pid" || fail "the resident program ended: $(cat "$work/resident.err")"

# Every record line whole, every run started and ended once.
python3 - "$work/state/vintalo/records.jsonl" $devices <<'CHECK' || fail "records: $(cat "$work/state/vintalo/records.jsonl")"
import json, sys
starts, ends = {}, {}
with open(sys.argv[1]) as records:
    for line in records:
        event = json.loads(line)
        if event["kind"] == "run-start":
            assert event["trigger"] == "now!", event
            starts[event["run"]] = event
        elif event["kind"] == "run-end":
            ends[event["run"]] = event
count = int(sys.argv[2])
assert len(starts) == count and set(ends) == set(starts), (starts, ends)
outcomes = sorted(e["outcome"] for e in ends.values())
assert outcomes.count("completed") == count - count // 3, outcomes
CHECK
out=$(headless "$work/vintalo_router" --history 50 --json) || fail "--history: $out"
[ "$(grep -c '"trigger":"now!"' <<<"$out")" -eq $devices ] || fail "--history --json: $out"

# Every log line whole: a time stamp, then the line; each run's start and end there.
bad=$(grep -cvE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]{12}[+-][0-9]{2}:[0-9]{2} ' "$log_file" || true)
[ "$bad" -eq 0 ] || fail "$bad log lines not whole: $(grep -vE '^[0-9]{4}-' "$log_file" | head -n 5)"
[ "$(grep -c 'run started (now!)' "$log_file")" -eq $devices ] || fail "log: $(cat "$log_file")"

kill "$pid"
wait "$pid" || fail "resident exit status $?"
pid=
echo "ok"
