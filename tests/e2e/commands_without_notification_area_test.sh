# Without a notification area a window offers the tray menu's commands and stays on the
# screen through them: "Hora..." opens the schedule dialog and OK closes it, "Vintalo
# agora" runs the script, and the window is still there after each. When an area comes
# the window gives way to the icon, and comes back when the area goes. "Fechar" ends the
# program.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
need_display
export QT_LOGGING_RULES="vintalo.tray.info=true"

printf 'exec touch "%s/ran"\n' "$work" >"$work/vintalo_router.txt"
"$work/vintalo_router" '07:45' 2>"$work/err" &
pid=$!
find_stand_in

stand_in_press Hora...
wait_for '[ -n "$(other_windows_named "^Vintalo$")" ]' || fail "no schedule dialog"
xdotool key ctrl+a
xdotool type "08:15"
xdotool key Return
wait_for '[ -z "$(other_windows_named "^Vintalo$")" ]' 5 || fail "OK did not close the dialog"
[ -n "$(visible_window "^Vintalo$")" ] || fail "the commands went with the dialog"
wait_for 'grep -q "^vintalo.tray: tip: Vintalo — próxima: 08:15 | Horário: 08:15$" "$work/err"' 5 ||
    fail "OK stored nothing"

stand_in_press "Vintalo agora"
wait_for '[ -e "$work/ran" ]' 5 || fail "Vintalo agora did not run the script"
sleep 0.5
[ "$(visible_window "^Vintalo$")" = "$stand_in" ] || fail "the commands went with the run"

# An area comes: the icon takes the window's place; it goes: the window is back.
start_notification_area
wait_for '[ -n "$(tray_icon)" ]' 10 || fail "icon not docked"
wait_for '[ -z "$(visible_window "^Vintalo$")" ]' 10 || fail "window stayed beside the icon"
stop_notification_area
wait_for '[ "$(visible_window "^Vintalo$")" = "$stand_in" ]' 10 || fail "window not back"

stand_in_press Fechar
wait_for '! kill -0 $pid 2>/dev/null' || fail "Fechar did not end the program"
wait "$pid" || fail "exit status $?"
pid=
echo "ok"
