# SIGTERM during a long "esperar " ends the headless program within a second: the run
# stops, the telnet connection is closed (the peer sees its end) and the log says so.
# The peer is a small shell console on 127.0.0.3:23 (binding port 23 needs root).
source "$(dirname "$0")/lib.sh"
needs_root

cat >"$work/peer.sh" <<'PEER'
printf 'router> '
cat >/dev/null
echo EOF >"$1"
PEER
printf 'conectar 127.0.0.3\nesperar never comes\nexec touch %s/after\n' "$work" \
    >"$work/vintalo_router.txt"

timeout 60 socat TCP-LISTEN:23,bind=127.0.0.3,reuseaddr SYSTEM:"bash $work/peer.sh $work/peer_end" &
router_pid=$!
wait_for "ss -ltn | grep -q '127.0.0.3:23 '" 5 || fail "the console did not start"

# Started directly, not through a shell function, so that $! is the program itself.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" 'now!' 2>"$work/stderr" &
pid=$!
wait_for "grep -q 'line 2: esperar' '$work/stderr'" 10 || fail "no wait began: $(cat "$work/stderr")"
sleep 0.5
start=$(date +%s%N)
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
pid=
[ "$code" = 2 ] || fail "exit status $code"
[ "$elapsed_ms" -lt 1000 ] || fail "took $elapsed_ms ms to end"
wait_for "[ -e '$work/peer_end' ]" 5 || fail "the peer did not see the connection end"
[ ! -e "$work/after" ] || fail "the run went on after the signal"
for line in 'SIGTERM: ending' 'run ended early at line 2 ' 'telnet connection closed'; do
    grep -qF "$line" "$log_file" || fail "no '$line' in: $(cat "$log_file")"
done
echo "ok: ended $elapsed_ms ms after SIGTERM"
