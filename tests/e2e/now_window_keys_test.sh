# 'now' shows the countdown window at once; Esc (Cancel) ends the program without a
# run, Enter (OK) runs the script and then ends it.
source "$(dirname "$0")/lib.sh"
need_display

printf 'exec touch "%s/ran"\n' "$work" >"$work/vintalo_router.txt"

for key in Escape Return; do
    rm -f "$work/ran"
    "$work/vintalo_router" now &
    pid=$!
    wait_for '[ -n "$(visible_window "^Vintalo - ")" ]' || fail "no countdown window"
    press_key "$(visible_window "^Vintalo - ")" "$key"
    wait_for '! kill -0 $pid 2>/dev/null' || fail "$key did not end the program"
    wait "$pid" || fail "exit status $?"
    pid=
    if [ "$key" = Escape ]; then
        [ ! -e "$work/ran" ] || fail "Cancel ran the script"
    else
        wait_for '[ -e "$work/ran" ]' 5 || fail "OK did not run the script"
    fi
done
echo "ok"
