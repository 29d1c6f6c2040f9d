# Started without an argument, under a virtual display with a notification area: the
# dialog "Vintalo" asks for the schedule; OK with 07:45 leaves the program waiting with
# its icon docked and the tip "Vintalo — próxima: 07:45", the schedule on its second line;
# "Fechar" in the tray menu ends it and the icon leaves. A second start takes the schedule
# kept from the first without asking; a start with nothing kept, answered with Cancel or
# Esc, ends at once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
need_display
start_notification_area
export QT_LOGGING_RULES="vintalo.tray.info=true"

"$work/vintalo_router" 2>"$work/err" &
pid=$!
wait_for '[ -n "$(visible_window "^Vintalo$")" ]' || fail "no schedule dialog"
# Real input, as a user gives it: a click into the edit box, the keys, Enter for OK.
dialog=$(visible_window "^Vintalo$")
xdotool mousemove --window "$dialog" 100 18 click 1
xdotool type "07:45"
xdotool key Return
wait_for '[ -z "$(visible_window "^Vintalo$")" ]' 5 || fail "OK did not close the dialog"

wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked"
wait_for 'grep -q "^vintalo.tray: tip: Vintalo — próxima: 07:45 | Horário: 07:45$" "$work/err"' 5 ||
    fail "tip not set: $(cat "$work/err")"
kill -0 "$pid" 2>/dev/null || fail "the program ended after OK"

tray_menu Fechar
wait_for '! kill -0 $pid 2>/dev/null' || fail "Fechar did not end the program"
wait "$pid" || fail "exit status $?"
pid=
wait_for '[ -z "$(tray_icon)" ]' 5 || fail "icon still docked"

"$work/vintalo_router" 2>"$work/err" &
pid=$!
wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked the second time"
grep -q "^vintalo.tray: tip: Vintalo — próxima: 07:45 | Horário: 07:45$" "$work/err" ||
    fail "the kept schedule was not taken: $(cat "$work/err")"
[ -z "$(visible_window "^Vintalo$")" ] || fail "asked again for a kept schedule"
tray_menu Fechar
wait_for '! kill -0 $pid 2>/dev/null' || fail "Fechar did not end the second program"
wait "$pid" || fail "exit status $?"
pid=
wait_for '[ -z "$(tray_icon)" ]' 5 || fail "icon still docked"

# Cancel (Alt+C), and Esc alike, refuse the prompt and end the program.
for key in alt+c Escape; do
    XDG_CONFIG_HOME=$work/fresh-config "$work/vintalo_router" 2>"$work/err" &
    pid=$!
    wait_for '[ -n "$(visible_window "^Vintalo$")" ]' || fail "no schedule dialog with nothing kept"
    xdotool mousemove --window "$(visible_window "^Vintalo$")" 100 18 click 1
    xdotool key "$key"
    wait_for '! kill -0 $pid 2>/dev/null' || fail "$key did not end the program"
    wait "$pid" || fail "exit status $?"
    pid=
done
echo "ok"
