# Watch mode end to end: an HTTP probe that starts failing makes the headless program run
# the script once (the script itself "repairs" the connection), the run is verified as
# recovered, and --outages lists the outage with its run.
source "$(dirname "$0")/lib.sh"

address=127.0.0.51
cat >"$work/probe_server.py" <<'PY'
import http.server, os, sys
flag = sys.argv[2]
class Answer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(500 if os.path.exists(flag) else 204)
        self.end_headers()
    def log_message(self, *args):
        pass
http.server.HTTPServer((sys.argv[1], 8051), Answer).serve_forever()
PY
python3 "$work/probe_server.py" "$address" "$work/down" &
server_pid=$!
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; cleanup' EXIT
wait_for "ss -ltn | grep -q '$address:8051 '" 5 || fail "the probe server did not start"

printf 'exec rm -f %s\n' "$work/down" >"$work/vintalo_router.txt"
# Started directly, not through a shell function, so that $! is the program itself.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" --headless --watch "http://$address:8051/generate_204" \
    --probe-every 1 --down-after 2 --recover-within 20 2>"$work/stderr" &
pid=$!
sleep 2
touch "$work/down"
wait_for "grep -q 'recovered after' '$log_file'" 30 || fail "no recovery: $(cat "$log_file")"
kill -TERM "$pid"
wait "$pid" || true
pid=
kill "$server_pid"
server_pid=

[ "$(grep -c 'run started (watch)' "$log_file")" -eq 1 ] || fail "not one run: $(cat "$log_file")"
out=$("$work/vintalo_router" --outages) || fail "--outages failed: $out"
grep -q "recovered" <<<"$out" || fail "the outage is not listed: $out"
history=$("$work/vintalo_router" --history) || fail "--history failed"
grep -q "watch .*completed.*recovered after" <<<"$history" || fail "the run is not listed: $history"
echo ok
