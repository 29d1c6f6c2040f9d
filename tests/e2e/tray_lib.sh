# shellcheck shell=bash disable=SC2016
# Helpers for black-box tests of the tray icon under a virtual display, with trayer as
# the notification area. Source after lib.sh, then call need_display.
#
# The program tells what it hands to the notification area when started with
#   QT_LOGGING_RULES="vintalo.tray.info=true"
# on its standard error, one line each: "vintalo.tray: tip: TEXT" (the tip's line break
# as " | "), "vintalo.tray: image: icon32b", "vintalo.tray: badge: failed", "vintalo.tray:
# no notification area", "vintalo.tray: notification area found", "vintalo.tray: notice
# sent: TITLE".

# The X11 instance name of the program's windows: its executable's name.
tray_program=${tray_program:-vintalo_router}
tray_pid=

trap 'stop_notification_area; cleanup' EXIT

# Starts trayer and waits until its panel exists.
# On a loaded machine trayer can be slow to map its panel, or fail to take the tray
# selection while another client still holds it: it gets a second try.
start_notification_area() {
    local try
    for try in 1 2; do
        trayer --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
        tray_pid=$!
        if wait_for '[ -n "$(tray_panel)" ] || ! kill -0 $tray_pid 2>/dev/null' 30 &&
            [ -n "$(tray_panel)" ]; then
            return 0
        fi
        stop_notification_area
    done
    fail "trayer did not start: $(cat "$work/trayer.log")"
}

stop_notification_area() {
    if [ -n "$tray_pid" ]; then
        kill "$tray_pid" 2>/dev/null || true
        wait "$tray_pid" 2>/dev/null || true
        tray_pid=
    fi
}

tray_panel() {
    { xdotool search --classname '^panel$' 2>/dev/null || true; } | head -n 1
}

# The program's icon window docked in the panel; empty while there is none.
tray_icon() {
    local panel
    panel=$(tray_panel)
    [ -n "$panel" ] || return 0
    { xwininfo -tree -id "$panel" 2>/dev/null || true; } |
        awk -v name="(\"$tray_program\"" 'index($0, name) { print $1; exit }'
}

# Visible windows of the program that have the window type $1 (TOOLTIP, POPUP_MENU, ...)
# among theirs.
program_windows_of_type() {
    local window
    for window in $(xdotool search --onlyvisible --classname "^$tray_program\$" 2>/dev/null || true); do
        if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -Eq "[ ,]_NET_WM_WINDOW_TYPE_$1(,|\$)"; then
            echo "$window"
        fi
    done
}

# Rests the pointer on the icon; true when a tip window of the program appears.
tray_tip_shows() {
    local icon
    icon=$(tray_icon)
    [ -n "$icon" ] || return 1
    xdotool mousemove --window "$icon" 8 8
    sleep 0.2
    xdotool mousemove --window "$icon" 9 9
    wait_for '[ -n "$(program_windows_of_type TOOLTIP)" ]' 5
}

tray_double_click() {
    xdotool mousemove --window "$(tray_icon)" 8 8 click --repeat 2 --delay 80 1
}

# Opens the menu with the right button and picks an item by the keyboard:
# "Hora...", "Histórico...", "Vintalo agora" or "Fechar".
tray_menu() {
    local keys
    case "$1" in
        Hora...) keys="Down Return" ;;
        Histórico...) keys="Down Down Return" ;;
        "Vintalo agora") keys="Down Down Down Return" ;;
        Fechar) keys="Up Return" ;;
        *) fail "no menu item $1" ;;
    esac
    xdotool mousemove --window "$(tray_icon)" 8 8 click 3
    sleep 0.5
    # shellcheck disable=SC2086
    xdotool key $keys
}

# The window that offers the menu's commands while there is no notification area: the one
# visible window "Vintalo" of the program right after a start with a schedule.
stand_in=
find_stand_in() {
    wait_for '[ "$(xdotool search --onlyvisible --name "^Vintalo$" 2>/dev/null | wc -l)" -eq 1 ]' ||
        fail "no window with the commands"
    stand_in=$(visible_window "^Vintalo$")
}

# Presses a button of that window by its access key: "Hora...", "Histórico...", "Vintalo
# agora" or "Fechar".
stand_in_press() {
    local key
    case "$1" in
        Hora...) key=alt+h ;;
        Histórico...) key=alt+i ;;
        "Vintalo agora") key=alt+v ;;
        Fechar) key=alt+f ;;
        *) fail "no button $1" ;;
    esac
    xdotool windowfocus --sync "$stand_in"
    sleep 0.2
    xdotool key "$key"
}

# Other visible windows named $1 than that window.
other_windows_named() {
    { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | grep -vx "${stand_in:-none}" || true
}
