# shellcheck shell=bash
# A session bus of the test's own with a desktop notification service on it
# (fake_notifications.py): each notification the program asks for lands in
# $work/notices, one line "APP | SUMMARY | BODY | urgency=N desktop-entry=NAME". Source
# after lib.sh and tray_lib.sh, then call need_display and need_notification_service.

notify_pid=
trap 'stop_notification_service; stop_notification_area; cleanup' EXIT

need_notification_service() {
    if [ -z "${VINTALO_TEST_BUS:-}" ]; then
        # The test starts anew on a bus of its own, with a directory of its own.
        rm -rf "$work"
        VINTALO_TEST_BUS=1 exec env -u XDG_RUNTIME_DIR dbus-run-session -- bash "$0" "$program"
    fi
    /usr/bin/python3 "$(dirname "$0")/fake_notifications.py" "$work/notices" \
        >"$work/notify.log" 2>&1 &
    notify_pid=$!
    wait_for 'grep -q "^ready$" "$work/notify.log"' ||
        fail "no notification service: $(cat "$work/notify.log")"
}

stop_notification_service() {
    if [ -n "$notify_pid" ]; then
        kill "$notify_pid" 2>/dev/null || true
        wait "$notify_pid" 2>/dev/null || true
        notify_pid=
    fi
}
