# "Vintalo agora", then "Fechar" while the run is still in its pause: the run goes on, its
# later line fails, and the error box is shown and waited for; the program ends once the
# box is answered. Through the tray menu with a notification area, and through the window
# that offers the commands without one.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
need_display

printf 'pausa 3\nenviar x\n' >"$work/vintalo_router.txt"

for area in with without; do
    "$work/vintalo_router" '07:45' &
    pid=$!
    if [ $area = with ]; then
        start_notification_area
        wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked"
        sleep 1
        tray_menu "Vintalo agora"
        sleep 1
        tray_menu Fechar
    else
        find_stand_in
        stand_in_press "Vintalo agora"
        sleep 1
        stand_in_press Fechar
    fi
    # The box of the failed line, the one dialog on the screen.
    wait_for '[ -n "$(program_windows_of_type DIALOG)" ]' 10 || fail "$area area: no error box"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$area area: the program ended under its box"
    box=$(program_windows_of_type DIALOG)
    [ "$(xdotool getwindowname "$box")" = Vintalo ] || fail "$area area: box $(xdotool getwindowname "$box")"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    wait_for '! kill -0 $pid 2>/dev/null' || fail "$area area: the program went on after the box"
    wait "$pid" || fail "$area area: exit status $?"
    pid=
    stop_notification_area
    stand_in=
done
echo "ok"
