# A desktop "now!" run ends the program with the same exit codes as the headless one.
source "$(dirname "$0")/lib.sh"
need_display

# expected code | script
cases=(
    "0|exec true"
    "1|httpget http://127.0.0.11:9/"
    "2|conectar 127.0.0.11"
)
for entry in "${cases[@]}"; do
    expected=${entry%%|*}
    printf '%s\n' "${entry#*|}" >"$work/vintalo_router.txt"
    code=0
    timeout 30 "$work/vintalo_router" 'now!' 2>"$work/stderr" || code=$?
    [ "$code" = "$expected" ] || fail "'${entry#*|}' ended with $code, not $expected: $(cat "$work/stderr")"
    grep -q 'started: schedule "now!", script .*, desktop$' "$work/stderr" ||
        fail "not on the desktop: $(cat "$work/stderr")"
done
echo "ok"
