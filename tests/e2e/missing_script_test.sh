# A missing script file is reported in a message box; in the 'now' mode the program ends
# once the box is dismissed, and not before, with the status of a missing script.
source "$(dirname "$0")/lib.sh"
need_display

"$work/vintalo_router" 'now!' &
pid=$!
wait_for '[ -n "$(message_box)" ]' || fail "no message box"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended under its box"
xdotool windowfocus --sync "$(message_box)"
xdotool key Return
wait_for '[ -z "$(message_box)" ]' || fail "message box stayed"
wait_for '! kill -0 $pid 2>/dev/null' || fail "the program went on after the box"
status=0
wait "$pid" || status=$?
[ "$status" = 66 ] || fail "exit status $status, not 66 (no script file)"
pid=
echo "ok"
