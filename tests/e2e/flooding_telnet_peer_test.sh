# A telnet peer floods text without the awaited prompt, then closes: the program's
# memory stays bounded while it waits, and the wait ends with a message box as soon as
# the peer has closed, not after its 300 s. The program reads a flood no faster than its
# read limit (8 MiB/s), so the peer's 6 s send about 50 MiB; the receive buffer keeps
# 4 MiB of it. The peer is on 127.0.0.8:23 (needs root).
source "$(dirname "$0")/lib.sh"
needs_root
need_display

cat >"$work/flood.py" <<'PEER'
import socket, sys, time
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.8", 23))
listener.listen(1)
listener.settimeout(20)
conn, _ = listener.accept()
conn.settimeout(1)
chunk, sent, end = b"z" * 65536, 0, time.time() + float(sys.argv[1])
while time.time() < end:
    try:
        sent += conn.send(chunk)
    except socket.timeout:
        pass
conn.close()
print(sent, flush=True)
PEER

cat >"$work/vintalo_router.txt" <<SCRIPT
conectar 127.0.0.8
esperar this text never comes
exec touch $work/ran-after-the-wait
SCRIPT

python3 "$work/flood.py" 6 >"$work/sent" 2>&1 &
peer=$!
wait_for "ss -ltn | grep -q '127.0.0.8:23 '" 5 || fail "the peer did not start"

"$work/vintalo_router" 'now!' 2>"$work/err" &
pid=$!
rss() { ps -o rss= -p "$pid" | tr -d ' '; }
sleep 1
first=$(rss)
largest=$first
while kill -0 "$peer" 2>/dev/null; do
    now=$(rss)
    [ "${now:-0}" -le "$largest" ] || largest=$now
    sleep 0.3
done
sent=$(cat "$work/sent")
echo "CPU time of the program: $(ps -o cputime= -p "$pid")"
echo "flooded $((sent >> 20)) MiB; resident $((first >> 10)) MiB at the start, at most $((largest >> 10)) MiB"
[ "$sent" -gt $((32 << 20)) ] || fail "the flood was too small to tell: $sent bytes"
[ $((largest - first)) -lt $((80 << 10)) ] || fail "resident memory grew by $(((largest - first) >> 10)) MiB"

wait_for '[ -n "$(message_box)" ]' 5 || fail "no message once the peer closed"
press_key "$(message_box)" Return
wait_for '! kill -0 $pid 2>/dev/null' 10 || fail "the program did not end after the message"
pid=
[ ! -e "$work/ran-after-the-wait" ] || fail "the script went on after the wait"
echo "ok"
