# SIGHUP and SIGTERM end the headless program and the desktop alike: the log says which
# signal, a run stops at the line it was on (the last one included), and the exit code
# is 2, also for a signal during the countdown of the "now" mode. The slow web server
# on 127.0.0.41:8041 answers 1.5 s after each request.
source "$(dirname "$0")/lib.sh"

cat >"$work/slow_server.py" <<'SERVER'
import socket, sys, threading, time
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.41", 8041))
listener.listen(8)
print("listening", flush=True)
def answer(connection):
    connection.recv(65536)
    time.sleep(1.5)
    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    connection.close()
deadline = time.time() + 100
while time.time() < deadline:
    connection, _ = listener.accept()
    threading.Thread(target=answer, args=(connection,), daemon=True).start()
SERVER
timeout 110 python3 "$work/slow_server.py" >"$work/server.log" 2>&1 &
router_pid=$!
wait_for "grep -q listening '$work/server.log'" 5 || fail "the web server did not start"

# signal | schedule | script | logged once the signal may come | expected in the log
cases=(
    "HUP|now!|pausa 30\nexec touch $work/after|line 1: pausa|run ended early at line 1 "
    "TERM|now|exec touch $work/after|countdown shown|SIGTERM: ending"
    "TERM|now!|exec true\nhttpget http://127.0.0.41:8041/|line 2: httpget|run ended early at line 2 "
    "TERM|now!|httpget http://127.0.0.41:8041/\nexec touch $work/after|line 1: httpget|run ended early at line 1 "
)
for front in headless desktop; do
    for entry in "${cases[@]}"; do
        IFS='|' read -r signal schedule script ready expected <<<"$entry"
        what="$front, SIG$signal, '$schedule', '$script'"
        printf "$script\n" >"$work/vintalo_router.txt"
        rm -f "$work/after" "$log_file"
        if [ "$front" = headless ]; then
            env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" \
                "$schedule" 2>"$work/stderr" &
        else
            QT_QPA_PLATFORM=offscreen "$work/vintalo_router" "$schedule" 2>"$work/stderr" &
        fi
        pid=$!
        wait_for "grep -qF '$ready' '$work/stderr'" 15 || fail "$what: never got to '$ready': $(cat "$work/stderr")"
        sleep 0.3
        kill "-$signal" "$pid"
        code=0
        wait "$pid" || code=$?
        pid=
        [ "$code" = 2 ] || fail "$what: exit status $code: $(cat "$work/stderr")"
        grep -q "started: .*$front" "$work/stderr" || fail "$what: not $front: $(cat "$work/stderr")"
        for line in "SIG$signal: ending" "$expected"; do
            grep -qF "$line" "$log_file" || fail "$what: no '$line' in: $(cat "$log_file")"
        done
        [ ! -e "$work/after" ] || fail "$what: the run went on after the signal"
    done
done
echo "ok"
