# A run whose "conectar" is refused (a router that is off) leaves, on the desktop, a
# desktop notification and no box, the tip with the failing line and a mark on the icon;
# --history and --status print the run. A run that gets through takes the mark away; with
# no notification service, the notice comes as a balloon by the icon.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
source "$(dirname "$0")/notify_lib.sh"
need_display
need_notification_service
start_notification_area
export QT_LOGGING_RULES="vintalo.tray.info=true"

# Nothing listens at 127.0.0.91: the connection is refused at once.
printf 'Religar o router\nconectar 127.0.0.91\nenviar admin\n' >"$work/vintalo_router.txt"
"$work/vintalo_router" '07:45' 2>"$work/err" &
pid=$!
wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked: $(cat "$work/err")"

tray_menu "Vintalo agora"
wait_for '[ -s "$work/notices" ]' 10 || fail "no notification: $(cat "$work/err")"
notice=$(cat "$work/notices")
grep -Eq '^Vintalo \| Vintalo: [0-9]{2}:[0-9]{2} falhou na linha 2 \(conectar\) \| a ligação a 127\.0\.0\.91:23 falhou: .*Ligação recusada \| urgency=1 desktop-entry=vintalo$' \
    <<<"$notice" || fail "notification: $notice"
wait_for 'grep -Eq "^vintalo.tray: tip: Vintalo — próxima: 07:45 — última: [0-9:]{5} falhou na linha 2 \(conectar\) \| Horário: 07:45$" "$work/err"' 5 ||
    fail "tip: $(grep "tip:" "$work/err")"
grep -q "^vintalo.tray: badge: failed$" "$work/err" || fail "no failure mark: $(cat "$work/err")"
# The log says it in its own English.
grep -Eq "desktop notice: run [0-9:]{5} failed at line 2 \(conectar\): connection to 127\.0\.0\.91:23 failed: .*Connection refused$" "$log_file" ||
    fail "notice not logged in English: $(grep "desktop notice" "$log_file")"
# Never a box: nothing of the program waits for a click at 03:00.
sleep 0.5
[ -z "$(message_box)" ] || fail "a message box is on the screen"
tray_tip_shows || fail "no tip window on the icon"

out=$("$work/vintalo_router" --history 1) || fail "--history: exit status $?: $out"
grep -Eq '^[0-9-]{10} [0-9:]{8} +tray menu +ended-early +line 2 \(conectar\) .*error: connection to 127\.0\.0\.91:23 failed' \
    <<<"$out" || fail "--history printed: $out"
out=$("$work/vintalo_router" --status) || fail "--status: exit status $?: $out"
grep -q "^program: the desktop program runs it (pid $pid)$" <<<"$out" || fail "--status printed: $out"
grep -q '^schedule: "07:45"$' <<<"$out" || fail "--status printed: $out"
grep -Eq '^next due: [0-9-]{10} 07:45$' <<<"$out" || fail "--status printed: $out"
grep -Eq '^last run: [0-9:]{5} failed at line 2 \(conectar\) \(.*, tray menu\)$' <<<"$out" ||
    fail "--status printed: $out"

# A run that gets through takes the mark away, with no notification.
printf 'exec true\n' >"$work/vintalo_router.txt"
tray_menu "Vintalo agora"
wait_for 'grep -q "^vintalo.tray: badge: none$" "$work/err"' 10 || fail "the mark stayed"
[ "$(wc -l <"$work/notices")" -eq 1 ] || fail "a notification for a good run: $(cat "$work/notices")"

# With no notification service to answer, the notice comes as the icon's own balloon.
stop_notification_service
printf 'conectar 127.0.0.91\n' >"$work/vintalo_router.txt"
tray_menu "Vintalo agora"
wait_for 'grep -Eq "^vintalo.tray: notice as a balloon: Vintalo: [0-9:]{5} falhou na linha 1 \(conectar\)$" "$work/err"' 10 ||
    fail "no balloon: $(cat "$work/err")"

tray_menu Fechar
wait_for '! kill -0 $pid 2>/dev/null' || fail "Fechar did not end the program"
wait "$pid" || fail "exit status $?"
pid=
echo "ok"
