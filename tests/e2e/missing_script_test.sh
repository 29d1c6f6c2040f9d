# A missing script file is reported in a message box, and the program goes on running
# after it is dismissed, in the 'now' mode too.
source "$(dirname "$0")/lib.sh"
need_display

"$work/vintalo_router" 'now!' &
pid=$!
wait_for '[ -n "$(visible_window "^vintalo_router$")" ]' || fail "no message box"
xdotool key --window "$(visible_window "^vintalo_router$")" Return 2>/dev/null || true
wait_for '[ -z "$(visible_window "^vintalo_router$")" ]' || fail "message box stayed"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "ok"
