# "now!" and "now" (the countdown's OK) end the program after their run whichever way it
# ended: after a line that fails and after a missing script file, each once its box has
# been answered, and not before. With and without a notification area.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
need_display

# The visible message box of the program with the caption $1.
box_named() {
    local window
    for window in $(program_windows_of_type DIALOG); do
        if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; then
            echo "$window"
        fi
    done
}

for area in without with; do
    if [ $area = with ]; then
        start_notification_area
    fi
    # script (a failing line, or none), the caption of its box, the exit status
    for failure in "enviar x|Vintalo|2" "|Vintalo|66"; do
        IFS='|' read -r script caption expected <<<"$failure"
        rm -f "$work/vintalo_router.txt"
        if [ -n "$script" ]; then
            printf '%s\n' "$script" >"$work/vintalo_router.txt"
        fi
        for mode in 'now!' now; do
            what="$mode, ${script:-no script}, $area area"
            "$work/vintalo_router" "$mode" &
            pid=$!
            if [ "$mode" = now ]; then
                # A sanitized build on a loaded machine takes its time to show the window.
                wait_for '[ -n "$(visible_window "^Vintalo - ")" ]' 30 || fail "$what: no countdown"
                xdotool windowfocus --sync "$(visible_window "^Vintalo - ")"
                xdotool key Return
            fi
            wait_for '[ -n "$(box_named "$caption")" ]' 30 || fail "$what: no box"
            sleep 1
            kill -0 "$pid" 2>/dev/null || fail "$what: the program ended under its box"
            xdotool windowfocus --sync "$(box_named "$caption")"
            xdotool key Return
            wait_for '! kill -0 $pid 2>/dev/null' || fail "$what: the program went on"
            status=0
            wait "$pid" || status=$?
            [ "$status" = "$expected" ] || fail "$what: exit status $status, not $expected"
            pid=
        done
    done
done
echo "ok"
