# Without a display the program runs headless, logs every line to standard error and to
# its log file, and ends with the documented exit code.
source "$(dirname "$0")/lib.sh"

# expected code | schedule and options | script (empty: none)
cases=(
    "0|now!|exec touch $work/ran
pausa 0"
    "2|now!|exec true
conectar 127.0.0.9"
    "2|now!|enviar x"
    "1|now!|httpget http://127.0.0.10:9/"
    "66|now!|"
    "66|03:00|"
    "64|now! --script|exec true"
    "0|now! --headless --script $work/other.txt|exec true"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r expected args script <<<"$entry"
    script=${entry#*|*|}
    rm -f "$work/vintalo_router.txt" "$work/other.txt" "$work/ran" "$log_file"
    if [ -n "$script" ]; then
        printf '%s\n' "$script" >"$work/vintalo_router.txt"
        cp "$work/vintalo_router.txt" "$work/other.txt"
    fi
    # shellcheck disable=SC2086
    code=0
    headless timeout 20 "$work/vintalo_router" $args 2>"$work/stderr" || code=$?
    [ "$code" = "$expected" ] || fail "'$args' ended with $code, not $expected: $(cat "$work/stderr")"
    case "$expected" in
        64) continue ;;
    esac
    grep -q "started: .*headless (neither DISPLAY nor WAYLAND_DISPLAY is set)\|headless (asked for by --headless)" \
        "$work/stderr" || fail "'$args': no headless start in: $(cat "$work/stderr")"
    cmp -s "$work/stderr" "$log_file" || fail "'$args': the log file differs from standard error"
done

# The first case once more, to look at its log.
printf 'exec touch %s/ran\npausa 0\n' "$work" >"$work/vintalo_router.txt"
rm -f "$log_file"
headless "$work/vintalo_router" 'now!' 2>"$work/stderr" || fail "exit status $?"
[ -e "$work/ran" ] || fail "exec did not run"
for line in 'line 1: exec "touch ' '  started touch with pid ' 'line 2: pausa "0"' \
    '  paused 1 x 100 ms' 'run completed after '; do
    grep -qF "$line" "$log_file" || fail "no '$line' in: $(cat "$log_file")"
done
grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}[+-][0-9]{2}:[0-9]{2} ' \
    "$log_file" || fail "no ISO-8601 time stamp: $(head -n 1 "$log_file")"
[ "$(stat -c %a "$log_file")" = 600 ] || fail "log file mode $(stat -c %a "$log_file")"

# A log file that cannot be written stops nothing and is said once.
code=0
XDG_STATE_HOME=/proc/no-such-dir headless "$work/vintalo_router" 'now!' 2>"$work/stderr" || code=$?
[ "$code" = 0 ] || fail "with no log file: exit status $code: $(cat "$work/stderr")"
[ "$(grep -c 'cannot be written' "$work/stderr")" = 1 ] || fail "not said once: $(cat "$work/stderr")"
grep -qF 'run completed after ' "$work/stderr" || fail "no log on standard error: $(cat "$work/stderr")"

# A display that does not open is no display: no toolkit abort, the program runs headless.
code=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:1097 "$work/vintalo_router" 'now!' \
    2>"$work/stderr" || code=$?
[ "$code" = 0 ] || fail "with a dead display: exit status $code: $(cat "$work/stderr")"
grep -qF 'headless (the display cannot be opened (DISPLAY=:1097))' "$work/stderr" ||
    fail "no reason given: $(cat "$work/stderr")"
echo "ok"
