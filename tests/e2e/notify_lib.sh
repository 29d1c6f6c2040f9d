# shellcheck shell=bash
# A desktop notification service on the test's own session bus
# (fake_notifications.py): each notification the program asks for lands in
# $work/notices, one line "APP | SUMMARY | BODY | urgency=N desktop-entry=NAME". Source
# after lib.sh and tray_lib.sh, then call need_display and need_notification_service.

notify_pid=
trap 'stop_notification_service; stop_notification_area; cleanup' EXIT

need_notification_service() {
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
