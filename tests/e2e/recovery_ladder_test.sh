# The example ladder (examples/recovery_ladder.txt) in watch mode against the simulated
# router: an HTTP probe that fails until the router restarts. The first step (reconnect)
# leaves it down, the second (the restart) brings it back, the third (the plug) never runs;
# --check says what runs of a stepped script run, and --outages --csv names the fixer.
source "$(dirname "$0")/lib.sh"
unset DBUS_SESSION_BUS_ADDRESS SSH_AUTH_SOCK
export HOME=$work/home
mkdir -p "$HOME"

address=127.0.0.58
password='Ladder-pw1'
printf '%s\n' "$password" | headless "$work/vintalo_router" --secret router \
    >"$work/secret.out" 2>&1 || fail "--secret: $(cat "$work/secret.out")"

python3 "$(dirname "$0")/../../tools/simulated_router.py" --address "$address" \
    --telnet-port 0 --http-port 0 --https-port -1 --ssh-port -1 --login-sid-port -1 \
    --ubus-port -1 --rest-port -1 --hilink-port -1 --tr064-port 0 --shelly-port 0 \
    --user admin --password "$password" --time-limit 90 >"$work/router.log" 2>&1 &
router_pid=$!
# The probe fails while $work/down exists and the router has not restarted since.
cat >"$work/probe_server.py" <<'PY'
import http.server, os, sys
flag, transcript = sys.argv[2], sys.argv[3]
class Answer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(transcript, errors="replace") as log:
            restarted = "REBOOT done" in log.read()
        self.send_response(500 if os.path.exists(flag) and not restarted else 204)
        self.end_headers()
    def log_message(self, *args):
        pass
http.server.HTTPServer((sys.argv[1], 8058), Answer).serve_forever()
PY
python3 "$work/probe_server.py" "$address" "$work/down" "$work/router.log" &
server_pid=$!
trap 'kill "$router_pid" "$server_pid" 2>/dev/null || true; cleanup' EXIT
wait_for "grep -q 'router listening shelly' '$work/router.log'" 20 ||
    fail "the simulator did not start: $(cat "$work/router.log")"
wait_for "ss -ltn | grep -q '$address:8058 '" 5 || fail "the probe server did not start"

face() { sed -n "s/.* router listening $1 \([0-9.]*:[0-9]*\).*/\1/p" "$work/router.log"; }
script=$work/vintalo_router.txt
install -m 600 "$(dirname "$0")/../../examples/recovery_ladder.txt" "$script"
sed -i -e "s|^calcular router \"[^\"]*\"|calcular router \"$(face tr064)\"|" \
    -e "s|^calcular plug \"[^\"]*\"|calcular plug \"$(face shelly)\"|" "$script"

check=$(headless "$work/vintalo_router" --check) || fail "--check: $check"
grep -qx "no warnings" <<<"$check" || fail "$check"
grep -qF "the script has 3 steps: reconectar, reiniciar, tomada; a run by schedule or by hand runs the first, reconectar" <<<"$check" ||
    fail "--check says nothing of the steps: $check"

touch "$work/down"
# Started directly, not through a shell function, so that $! is the program itself.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" --headless \
    --watch "http://$address:8058/generate_204" --probe-every 1 --down-after 2 \
    --recover-within 4 2>"$work/stderr" &
pid=$!
wait_for "grep -q 'outage ended' '$log_file'" 45 || fail "no recovery: $(cat "$log_file")"
kill -TERM "$pid"
wait "$pid" || true
pid=

grep -q "run started (watch): .*, step reconectar (1 of 3)" "$log_file" || fail "$(cat "$log_file")"
grep -q "run started (watch): .*, step reiniciar (2 of 3)" "$log_file" || fail "$(cat "$log_file")"
! grep -q "step tomada" "$log_file" || fail "the third step ran: $(cat "$log_file")"
grep -q "tr064 RECONNECT done" "$work/router.log" || fail "no reconnect: $(cat "$work/router.log")"
! grep -q "shelly SWITCH" "$work/router.log" || fail "the plug was switched"

csv=$("$work/vintalo_router" --outages --csv) || fail "--outages --csv: $csv"
row=$(sed -n 2p <<<"$csv")
[[ $row == *",reiniciar (watch)" ]] || fail "the ledger does not name the step: $csv"
history=$("$work/vintalo_router" --history) || fail "--history failed"
grep -q "step reiniciar" <<<"$history" || fail "the history does not name the step: $history"
echo ok
