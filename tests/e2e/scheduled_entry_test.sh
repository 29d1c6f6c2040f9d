# A schedule entry a few seconds ahead: the program waits without a window, shows the
# countdown window at that time, and OK then runs the script; the program goes on waiting.
source "$(dirname "$0")/lib.sh"
need_display

printf 'exec touch "%s/ran"\n' "$work" >"$work/vintalo_router.txt"

start=$(date +%s)
entry=$(date -d "@$((start + 5))" +%H:%M:%S)
"$work/vintalo_router" "$entry" &
pid=$!

sleep 2
[ -z "$(visible_window "^Vintalo - ")" ] || fail "window shown before $entry"
wait_for '[ -n "$(visible_window "^Vintalo - ")" ]' 10 || fail "no countdown window at $entry"
shown=$(date +%s)
[ $((shown - start)) -ge 4 ] || fail "window shown after $((shown - start)) s, before $entry"

press_key "$(visible_window "^Vintalo - ")" Return
wait_for '[ -e "$work/ran" ]' 5 || fail "OK did not run the script"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended without the now mark"
echo "ok"
