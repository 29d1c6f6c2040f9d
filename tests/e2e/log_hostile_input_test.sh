# What enters the log from outside stays one line without terminal commands, and a huge
# argument costs a short line: the schedule text and the script path from the command
# line with control bytes in them, and "enviar " lines as long as a line may be (1 MiB)
# sent to a console on 127.0.0.42:23 (binding port 23 needs root), which may not rotate
# the log away.
source "$(dirname "$0")/lib.sh"
needs_root

timeout 60 socat TCP-LISTEN:23,bind=127.0.0.42,reuseaddr SYSTEM:"cat >$work/received" &
router_pid=$!
wait_for "ss -ltn | grep -q '127.0.0.42:23 '" 5 || fail "the console did not start"

script=$work/$'script\n2026-01-01T00:00:00.000+00:00 forged.txt'
big=$(head -c $((1048576 - 7)) /dev/zero | tr '\0' 'x')
{
    echo "conectar 127.0.0.42"
    for _ in 1 2 3 4; do echo "enviar $big"; done
    echo "disconectar"
} >"$script"

# A schedule text no entry of which can be read is refused (64), and said escaped.
code=0
headless timeout 60 "$work/vintalo_router" $'now!\e[2J\e]0;title\a' --script "$script" \
    2>"$work/refused" || code=$?
[ "$code" = 64 ] || fail "exit status $code: $(head -c 2000 "$work/refused")"
code=0
headless timeout 60 "$work/vintalo_router" 'now!' --script "$script" \
    2>"$work/stderr" || code=$?
[ "$code" = 0 ] || fail "exit status $code: $(head -c 2000 "$work/stderr")"
cat "$work/refused" "$work/stderr" >"$work/both"
[ "$(wc -c <"$work/received")" -ge $((4 * ${#big})) ] || fail "not all was sent"

for file in "$work/both" "$log_file"; do
    ! grep -q $'\e' "$file" || fail "an escape byte in $file"
    ! grep -q '^2026-01-01T00:00:00.000+00:00 forged' "$file" || fail "a forged line in $file"
    grep -qF 'started: schedule "now!\x1b[2J\x1b]0;title\x07", script ' "$file" ||
        fail "no escaped schedule text in $file: $(head -n 2 "$file")"
    grep -qF 'script\n2026-01-01T00:00:00.000+00:00 forged.txt' "$file" ||
        fail "no escaped script path in $file: $(head -n 1 "$file")"
    grep -qF "line 2: enviar \"${big:0:300}… (${#big} bytes)\"" "$file" ||
        fail "no short enviar line in $file"
    [ "$(wc -c <"$file")" -lt 20000 ] || fail "$file holds $(wc -c <"$file") bytes"
done
[ ! -e "$work/state/vintalo/vintalo.1.log" ] || fail "the log was rotated"
grep -q 'run completed' "$log_file" || fail "the run's end is not in the log"
echo "ok"
