# A "conectar " to a host that never answers keeps the program responsive: the tray menu
# opens the schedule dialog during the wait. The peer is a listener on 127.0.0.9:23
# whose accept queue is kept full, so the system answers no connect to it (needs root).
# The 20 s limit itself is tested with a shortened value in the unit tests.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
needs_root
need_display
start_notification_area

cat >"$work/silent.py" <<'PEER'
import socket, time
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.9", 23))
listener.listen(0)
filler = socket.create_connection(("127.0.0.9", 23))
time.sleep(40)
PEER
python3 "$work/silent.py" &
peer=$!
wait_for "ss -ltn | grep -q '127.0.0.9:23 '" 5 || fail "the peer did not start"

cat >"$work/vintalo_router.txt" <<SCRIPT
conectar 127.0.0.9
exec touch $work/ran-after-conectar
SCRIPT

"$work/vintalo_router" '07:45' 2>"$work/err" &
pid=$!
wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked"
sleep 1
tray_menu "Vintalo agora"
wait_for "ss -tn state syn-sent | grep -q '127.0.0.9:23 '" 5 || fail "the script did not connect"
tray_menu Hora...
wait_for '[ -n "$(visible_window "^Vintalo$")" ]' || fail "no schedule dialog during the connect"
ss -tn state syn-sent | grep -q '127.0.0.9:23 ' || fail "the connect ended before the dialog showed"
kill "$pid"
wait_for '! kill -0 $pid 2>/dev/null' 5 || fail "the program did not stop on SIGTERM"
pid=
kill "$peer" 2>/dev/null || true
[ ! -e "$work/ran-after-conectar" ] || fail "the script went on without a connection"
echo "ok"
