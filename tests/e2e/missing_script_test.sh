# A missing script file is reported in a message box; in the 'now' mode the program ends
# once the box is dismissed, and not before, with the status of a missing script. The box
# names the file the program looked for: with --script, the file the user gave (it named
# vintalo_router.txt beside the executable instead); headless and --check name it too.
source "$(dirname "$0")/lib.sh"
need_display

# arguments | the file the box names (the run log holds its text) | a file it must not name
cases=(
    "now!|vintalo_router.txt|nope.txt"
    "now! --script $work/nope.txt|$work/nope.txt|vintalo_router.txt"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r args said unsaid <<<"$entry"
    rm -f "$log_file"
    # shellcheck disable=SC2086
    "$work/vintalo_router" $args &
    pid=$!
    wait_for '[ -n "$(message_box)" ]' || fail "'$args': no message box"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "'$args': the program ended under its box"
    press_key "$(message_box)" Return
    wait_for '[ -z "$(message_box)" ]' || fail "'$args': message box stayed"
    wait_for '! kill -0 $pid 2>/dev/null' || fail "'$args': the program went on after the box"
    status=0
    wait "$pid" || status=$?
    [ "$status" = 66 ] || fail "'$args': exit status $status, not 66 (no script file)"
    pid=
    box=$(grep "message: " "$log_file") || fail "'$args': no message in the log: $(cat "$log_file")"
    grep -qF -- "$said" <<<"$box" || fail "'$args': the box did not name $said: $box"
    ! grep -qF -- "$unsaid" <<<"$box" || fail "'$args': the box named $unsaid: $box"
done

# Headless and --check name the file given, and no other place.
for args in "now! --script $work/nope.txt" "--check now! --script $work/nope.txt"; do
    status=0
    # shellcheck disable=SC2086
    headless "$work/vintalo_router" $args >"$work/out" 2>&1 || status=$?
    [ "$status" = 66 ] || fail "'$args': exit status $status, not 66: $(cat "$work/out")"
    grep -qF "$work/nope.txt" "$work/out" || fail "'$args' did not name nope.txt: $(cat "$work/out")"
    ! grep -qF "vintalo_router.txt" "$work/out" || fail "'$args' named another file: $(cat "$work/out")"
done
echo "ok"
