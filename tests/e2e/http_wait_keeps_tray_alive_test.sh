# A request to a server that never answers keeps the program responsive: the tray menu
# still opens the schedule dialog while the request waits. The time limits themselves are
# tested in the unit tests; here the program is stopped once it has shown that it waits.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
need_display
start_notification_area

cat >"$work/vintalo_router.txt" <<SCRIPT
httpget http://127.0.0.7:8080/
exec touch $work/ran-after-the-request
SCRIPT

# Takes one request in, notes it and answers nothing; gone after 30 s in any case.
python3 - "$work/server.log" <<'PY' &
import socket, sys, time
server = socket.create_server(("127.0.0.7", 8080))
server.settimeout(30)
conn, _ = server.accept()
conn.settimeout(10)
data = b""
while b"\r\n\r\n" not in data:
    data += conn.recv(4096)
open(sys.argv[1], "w").write("request\n")
time.sleep(30)
PY
router_pid=$!  # stopped on exit as the simulated router would be
wait_for 'ss -ltn | grep -q "127.0.0.7:8080"' || fail "test server did not start"

"$work/vintalo_router" '07:45' 2>"$work/err" &
pid=$!
wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked"
sleep 1
tray_menu "Vintalo agora"
wait_for 'grep -q request "$work/server.log" 2>/dev/null' || fail "the script sent no request"
sleep 1
tray_menu Hora...
wait_for '[ -n "$(visible_window "^Vintalo$")" ]' || fail "no schedule dialog during the request"
kill -0 "$pid" 2>/dev/null || fail "the program ended during the request"
kill "$pid"
wait_for '! kill -0 $pid 2>/dev/null' 5 || fail "the program did not stop on SIGTERM"
pid=
[ ! -e "$work/ran-after-the-request" ] || fail "the request ended early"
echo "ok"
