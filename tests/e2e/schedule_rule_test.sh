# One rule for schedule texts everywhere. A headless start with "amanha", "25:00" or
# "19h30" ran for ever doing nothing, and a text with one dead entry beside a good one was
# taken, while --autostart and --timer refused it: now every start (headless, desktop, a
# second start), --autostart and --timer refuse such a text with 64 and name each entry
# that can never come due, and --check says that a start would refuse it.
source "$(dirname "$0")/lib.sh"

printf 'exec true\n' >"$work/vintalo_router.txt"
conf=$work/config/vintalo/vintalo.conf

# schedule | the entries named
cases=(
    'amanha|"amanha"'
    '25:00|"25:00"'
    '19h30|"19h30"'
    '07:45;25:00|"25:00"'
    '07:45;19:30i|"19:30i"'
    '25:00;07:45;19h30|"25:00" and "19h30"'
    '*|holds no time of day and no "now"'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r schedule named <<<"$entry"
    for front in headless desktop; do
        code=0
        if [ "$front" = headless ]; then
            headless timeout 20 "$work/vintalo_router" "$schedule" >"$work/out" 2>"$work/err" || code=$?
        else
            QT_QPA_PLATFORM=offscreen timeout 20 "$work/vintalo_router" "$schedule" \
                >"$work/out" 2>"$work/err" || code=$?
        fi
        [ "$code" = 64 ] || fail "$front '$schedule' ended with $code, not 64: $(cat "$work/err")"
        said=$(grep -F "vintalo_router: " "$work/err") || fail "$front '$schedule': $(cat "$work/err")"
        grep -qF -- "$named" <<<"$said" || fail "$front '$schedule': $named not named in: $said"
        grep -qF "nothing started (exit 64)" "$work/err" || fail "$front '$schedule': $(cat "$work/err")"
        [ ! -s "$conf" ] || fail "$front '$schedule' was kept: $(cat "$conf")"
    done
    for option in --autostart --timer; do
        code=0
        headless "$work/vintalo_router" "$option" "$schedule" >"$work/out" 2>"$work/err" || code=$?
        [ "$code" = 64 ] || fail "$option '$schedule' ended with $code, not 64: $(cat "$work/err")"
    done
    [ ! -e "$work/config/autostart" ] || fail "--autostart '$schedule' wrote: $(ls -R "$work/config/autostart")"
    [ ! -e "$work/config/systemd" ] || fail "--timer '$schedule' wrote: $(ls -R "$work/config/systemd")"
    code=0
    headless "$work/vintalo_router" --check "$schedule" >"$work/out" 2>&1 || code=$?
    [ "$code" = 1 ] || fail "--check '$schedule' ended with $code: $(cat "$work/out")"
    grep -qF "a start with this schedule is refused (exit 64)" "$work/out" ||
        fail "--check '$schedule' said: $(cat "$work/out")"
done

# A second start is judged by the same rule by the program that runs the script.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" '03:00' \
    2>"$work/first.err" &
pid=$!
wait_for 'grep -q "started: schedule \"03:00\"" "$work/first.err"' || fail "no start: $(cat "$work/first.err")"
code=0
headless "$work/vintalo_router" '04:00;25:00' >"$work/out" 2>"$work/err" || code=$?
[ "$code" = 64 ] || fail "second start ended with $code: $(cat "$work/out" "$work/err")"
grep -qF 'refused: schedule entry "25:00" cannot be read and will never come due' "$work/err" ||
    fail "second start said: $(cat "$work/err")"
out=$(headless "$work/vintalo_router" --status) || fail "--status: $out"
grep -q '^schedule: "03:00"$' <<<"$out" || fail "the refused text changed the schedule: $out"
kill "$pid"
wait "$pid" || fail "headless exit status $?"
pid=
echo "ok"
