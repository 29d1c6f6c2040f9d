# Shared helpers of the black-box tests. Each test copies the program into a fresh
# directory of its own, so that it finds the script file written there.
set -euo pipefail

# Every test runs on a session bus of its own that starts nothing by itself: a desktop's
# notification daemon or keyring must not answer for the program under test.
if [ -z "${VINTALO_TEST_BUS:-}" ]; then
    VINTALO_TEST_BUS=1 exec dbus-run-session \
        --config-file="$(dirname "$0")/session_bus.conf" -- bash "$0" "$@"
fi

program=$1
work=$(mktemp -d)
cp "$program" "$work/vintalo_router"
export XDG_RUNTIME_DIR=$work
# The run log and the configured script stay inside the test's directory.
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
log_file=$work/state/vintalo/vintalo.log
cleanup() {
    if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi
    if [ -n "${router_pid:-}" ]; then kill "$router_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to $2 seconds (default 10) for a condition given as a command.
wait_for() {
    local deadline=$((SECONDS + ${2:-10}))
    until eval "$1"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

visible_window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Presses key $2 in window $1 as a person would: the window first takes the keyboard
# focus, and the key goes through the X server's own input. A key sent to a window by id
# stays held down when the window closes before it is let go, and the server's
# auto-repeat then types it into the next window that takes the focus.
press_key() {
    xdotool windowfocus --sync "$1" 2>/dev/null || fail "window $1 cannot take the focus"
    xdotool key "$2"
}

# The program's message box on the screen: among its windows titled "Vintalo", the one
# whose role says it is a message.
message_box() {
    local window
    for window in $(xdotool search --onlyvisible --name "^Vintalo$" 2>/dev/null); do
        if xprop -id "$window" WM_WINDOW_ROLE 2>/dev/null | grep -q '"vintalo-message"'; then
            echo "$window"
            return 0
        fi
    done
}

# Runs the rest of the test under a virtual X display with real windows.
need_display() {
    if [ -z "${DISPLAY:-}" ]; then
        # The test starts anew under the display, with a directory of its own. Tests run
        # side by side: each looks for a free display from a number of its own, so that
        # two never race for the same one. Without -noreset the server resets whenever its
        # last client leaves, and a program started in that moment finds no display.
        rm -rf "$work"
        exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" \
            bash "$0" "$program"
    fi
    unset QT_QPA_PLATFORM
}

# Starts the simulated router on address $1 (telnet on port 23, web on 8080, user and
# password admin); its transcript goes to $work/router.log.
start_simulated_router() {
    python3 "$(dirname "$0")/../../tools/simulated_router.py" --address "$1" --time-limit 100 \
        >"$work/router.log" 2>&1 &
    router_pid=$!
    wait_for 'grep -q "router listening" "$work/router.log"' ||
        fail "simulated router did not start: $(cat "$work/router.log")"
}

# Runs the example script against an address of its own instead of its placeholder.
example_script_for() {
    sed "s/192\.0\.2\.1/$1/g" "$(dirname "$0")/../../examples/vintalo_router.txt" \
        >"$work/vintalo_router.txt"
}

# Runs the program as a machine without a display would: no display variables and no
# platform chosen for Qt.
headless() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

needs_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "skipped: needs root to listen on port 23"
        exit 0
    fi
}
