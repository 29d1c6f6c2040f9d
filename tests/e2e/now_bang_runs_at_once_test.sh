# 'now!' runs the script during start-up and ends by itself.
source "$(dirname "$0")/lib.sh"

printf 'exec touch "%s/made by exec"\npausa 1\n' "$work" >"$work/vintalo_router.txt"
start=$(date +%s%N)
QT_QPA_PLATFORM=offscreen timeout 30 "$work/vintalo_router" 'now!' || fail "exit status $?"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))

[ -e "$work/made by exec" ] || fail "exec did not start the program"
[ $elapsed_ms -ge 1000 ] || fail "pausa 1 did not wait: ${elapsed_ms} ms"
[ $elapsed_ms -lt 10000 ] || fail "took ${elapsed_ms} ms"
echo "ok: ended after ${elapsed_ms} ms"
