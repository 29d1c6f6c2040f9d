# One program per script. A second start of the same script hands its schedule text to
# the program that runs it and ends: a time of day replaces the schedule there (and is
# kept for the next start without one), a text that can never come due is refused with
# 64; a one-shot "now!" runs on its own. The desktop program and a headless one for the same
# script never run side by side: the second ends with 75. Another script is another
# program.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
need_display
start_notification_area
export QT_LOGGING_RULES="vintalo.tray.info=true"

printf 'exec touch "%s/ran"\n' "$work" >"$work/vintalo_router.txt"

# Headless first.
# Not through the function, so that $! is the program itself.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" '03:00' \
    2>"$work/first.err" &
pid=$!
wait_for 'grep -q "started: schedule \"03:00\"" "$work/first.err"' || fail "no start: $(cat "$work/first.err")"

out=$(headless "$work/vintalo_router" '04:00;*' 2>"$work/second.err") || fail "second start: exit status $?: $out"
[ "$out" = "vintalo_router: the headless program (pid $pid) already runs $work/vintalo_router.txt: schedule replaced by \"04:00;*\"" ] ||
    fail "second start said: $out"
# Its one line is all it says: its log lines stay in the log file.
[ ! -s "$work/second.err" ] || fail "second start printed its log: $(cat "$work/second.err")"
grep -q "second start: the headless program (pid $pid) already runs .*: schedule replaced by" "$log_file" ||
    fail "second start not in the log file"
grep -q "second start: schedule replaced by \"04:00;\*\"" "$work/first.err" || fail "not taken: $(cat "$work/first.err")"
out=$(headless "$work/vintalo_router" --status) || fail "--status: exit status $?: $out"
grep -q "^program: the headless program runs it (pid $pid)$" <<<"$out" || fail "--status printed: $out"
grep -q '^schedule: "04:00;\*"$' <<<"$out" || fail "--status printed: $out"

# A one-shot start is no second start: it runs the script in its own process and ends
# with its own run's code, handing nothing over.
out=$(headless "$work/vintalo_router" 'now!' 2>"$work/second.err") || fail "now!: exit status $?: $out"
[ -z "$out" ] || fail "now! said: $out"
[ -e "$work/ran" ] || fail "now! did not run the script: $(cat "$work/second.err")"
grep -q "run started (now!)" "$work/second.err" || fail "no run of its own: $(cat "$work/second.err")"
! grep -q "run started" "$work/first.err" || fail "the first program ran it: $(cat "$work/first.err")"

set +e
out=$(headless "$work/vintalo_router" amanha 2>"$work/second.err")
code=$?
set -e
[ $code -eq 64 ] || fail "a schedule that never comes due: exit status $code: $out"
grep -q '^vintalo_router: .*: refused: schedule entry "amanha" cannot be read' "$work/second.err" ||
    fail "refusal said: $(cat "$work/second.err")"

# The desktop program for the same script: not beside the headless one.
set +e
out=$("$work/vintalo_router" '05:00' 2>"$work/second.err")
code=$?
set -e
[ $code -eq 75 ] || fail "desktop beside headless: exit status $code: $out"
grep -q "^vintalo_router: the headless program (pid $pid) already runs .*; a desktop program for the same script would run it twice: ending (exit 75)$" "$work/second.err" ||
    fail "desktop beside headless said: $(cat "$work/second.err")"
[ -z "$(tray_icon)" ] || fail "a second icon"
out=$(headless "$work/vintalo_router" --status) || fail "--status: $out"
grep -q '^schedule: "04:00;\*"$' <<<"$out" || fail "the turned-away start changed the schedule: $out"

# Another script is another program.
printf 'exec true\n' >"$work/other.txt"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" '06:00' \
    --script "$work/other.txt" 2>"$work/other.err" &
other=$!
wait_for 'grep -q "started: schedule \"06:00\"" "$work/other.err"' || fail "the other script did not start"
sleep 0.5
kill -0 "$other" 2>/dev/null || fail "the other script's program ended: $(cat "$work/other.err")"
kill "$other"
wait "$other" || true

kill "$pid"
wait "$pid" || fail "headless exit status $?"
pid=

# The next start without a schedule takes the one kept: on the desktop, without asking.
"$work/vintalo_router" 2>"$work/desktop.err" &
pid=$!
wait_for '[ -n "$(tray_icon)" ]' || fail "icon not docked: $(cat "$work/desktop.err")"
wait_for 'grep -q "^vintalo.tray: tip: .* | Horário: 04:00;\*$" "$work/desktop.err"' 5 ||
    fail "the kept schedule was not taken: $(cat "$work/desktop.err")"
[ -z "$(visible_window "^Vintalo$")" ] || fail "asked for a schedule that was kept"

# A second desktop start: its schedule reaches the first, and no second icon comes.
out=$("$work/vintalo_router" '08:15' 2>"$work/second.err") || fail "second desktop start: exit status $?: $out"
grep -q "the desktop program (pid $pid) already runs .*: schedule replaced by \"08:15\"$" <<<"$out" ||
    fail "second desktop start said: $out"
# The tip also tells of the last run, the one-shot "now!" beside the headless program.
wait_for 'grep -q "^vintalo.tray: tip: Vintalo — próxima: 08:15 — última: [0-9:]* concluída | Horário: 08:15$" "$work/desktop.err"' 5 ||
    fail "the schedule did not reach the first: $(grep tip: "$work/desktop.err")"
[ "$(xwininfo -tree -id "$(tray_panel)" | grep -c '("vintalo_router"')" -eq 1 ] || fail "two icons"

# A headless start beside the desktop program: turned away.
set +e
out=$(headless "$work/vintalo_router" '09:00' 2>"$work/second.err")
code=$?
set -e
[ $code -eq 75 ] || fail "headless beside desktop: exit status $code: $out"

tray_menu Fechar
wait_for '! kill -0 $pid 2>/dev/null' || fail "Fechar did not end the program"
wait "$pid" || fail "exit status $?: $(grep -v "^vintalo.tray" "$work/desktop.err" | tail -n 20)"
pid=
grep -q '^schedule=@ByteArray(08:15)$' "$work/config/vintalo/vintalo.conf" ||
    fail "kept: $(cat "$work/config/vintalo/vintalo.conf")"
echo "ok"
