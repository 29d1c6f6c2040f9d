# A wait for text that never comes keeps the program alive and responsive: the tray menu
# still opens the schedule dialog during it. The time-out itself is tested in the unit
# tests; here the program is stopped once it has shown that it waits.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
needs_root
need_display
start_notification_area
start_simulated_router 127.0.0.6

cat >"$work/vintalo_router.txt" <<SCRIPT
conectar 127.0.0.6
esperar this text never comes
exec touch $work/ran-after-the-wait
SCRIPT

"$work/vintalo_router" '07:45' 2>"$work/err" &
pid=$!
wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked"
sleep 1
tray_menu "Vintalo agora"
wait_for 'grep -q "telnet open" "$work/router.log"' || fail "the script did not connect"
sleep 1
tray_menu Hora...
wait_for '[ -n "$(visible_window "^Vintalo$")" ]' || fail "no schedule dialog during the wait"
kill -0 "$pid" 2>/dev/null || fail "the program ended during the wait"
kill "$pid"
wait_for '! kill -0 $pid 2>/dev/null' 5 || fail "the program did not stop on SIGTERM"
pid=
[ ! -e "$work/ran-after-the-wait" ] || fail "the wait ended early"
echo "ok"
