#!/bin/bash
# What the whole program costs, each figure beside a bare Qt program of the same build:
#   - resident memory while it waits for its next run: headless against a bare
#     QCoreApplication (goal 1.5×), on the desktop against a bare tray program (goal 1.25×);
#   - after a run that used HTTP, regular expressions and a console, the heap back within
#     2 MiB of the waiting figure (the libraries a run opened stay mapped);
#   - a one-shot run of a script with nothing to do (wall and CPU time) against a bare
#     QCoreApplication that starts and ends (goal 2×), one of "pausa 0" (which waits 100 ms
#     by definition), and 100 one-shot runs at once against a telnet peer.
#
#   bench/program_costs.sh BUILD    a Release build configured with -DVINTALO_BENCH=ON
#
# Needs xvfb-run and trayer for the desktop figure (scripts/setup installs both). Ends 1
# when a goal is missed.
set -euo pipefail
export PATH="/usr/bin:$PATH"
build=$(cd "${1:?usage: $0 BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
program=$build/vintalo_router
script=$work/vintalo_router.txt
export XDG_RUNTIME_DIR=$work XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
missed=0

# Field $2 of /proc/PID/status in KiB (VmRSS, RssAnon).
status_kib() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }

# Starts a program, lets it settle and prints its resident memory in KiB.
resident_after_start() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    pids+=("$pid")
    sleep 3
    status_kib "$pid" VmRSS
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# Prints "NAME VALUE against YARDSTICK: RATIO× (goal GOAL×)" and counts a missed goal.
compare() {
    local name=$1 value=$2 yardstick=$3 goal=$4 unit=$5
    local ratio
    ratio=$(awk -v a="$value" -v b="$yardstick" 'BEGIN { printf "%.2f", a / b }')
    printf '%-34s %10s %s against %10s %s: %5s× (goal %s×)\n' "$name" "$value" "$unit" \
        "$yardstick" "$unit" "$ratio" "$goal"
    if awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > g) }'; then
        missed=1
    fi
}

later=$(date -d '+2 hours' +%H:%M)
printf 'pausa 0\n' >"$work/vintalo_router.txt"

bare=$(resident_after_start "$build/bench/vintalo_bare_core")
waiting=$(resident_after_start env -u DISPLAY "$program" --script "$script" --headless "$later")
compare "headless, waiting" "$waiting" "$bare" 1.5 KiB

trayer --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1
bare=$(resident_after_start "$build/bench/vintalo_bare_tray")
waiting=$(resident_after_start "$program" --script "$script" "$later")
compare "desktop, waiting" "$waiting" "$bare" 1.25 KiB

# A resident headless program, then a run handed to it that fetches a page, reads it with
# a regular expression and talks to a telnet peer.
python3 - "$work" <<'PEER' &
import socket, sys, threading
def serve(server):
    while True:
        connection, _ = server.accept()
        def talk(c):
            with c:
                c.sendall(b"login: ")
                while c.recv(4096):
                    c.sendall(b"\r\n# ")
        threading.Thread(target=talk, args=(connection,), daemon=True).start()
telnet = socket.create_server(("127.0.0.93", 2323), reuse_port=True)
telnet.listen(256)
threading.Thread(target=serve, args=(telnet,), daemon=True).start()
import http.server
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"estado: ligado\n" * 1000
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.93", 8093), Page).serve_forever()
PEER
pids+=($!)
sleep 1
cat >"$work/vintalo_router.txt" <<'SCRIPT'
httpget http://127.0.0.93:8093/
capturar estado estado: (\w+)
conectar 127.0.0.93:2323
esperar login:
enviar admin
esperar #
desconectar
SCRIPT
env -u DISPLAY "$program" --script "$script" --headless "$later" >/dev/null 2>&1 &
resident=$!
pids+=("$resident")
sleep 3
heap_waiting=$(status_kib "$resident" RssAnon)
waiting=$(status_kib "$resident" VmRSS)
env -u DISPLAY "$program" --script "$script" --headless 'now!' >/dev/null 2>&1 || true
until grep -q "run completed\|run ended" "$work/state/vintalo/vintalo.log" 2>/dev/null; do sleep 0.2; done
sleep 2
heap_after=$(status_kib "$resident" RssAnon)
after=$(status_kib "$resident" VmRSS)
printf '%-34s %10s KiB (waiting %s KiB), heap %s KiB (waiting %s KiB, goal +2048)\n' \
    "resident after a run" "$after" "$waiting" "$heap_after" "$heap_waiting"
[ $((heap_after - heap_waiting)) -le 2048 ] || missed=1
kill "$resident"
wait "$resident" 2>/dev/null || true

# CPU and wall time of N runs of a command: "WALL_S CPU_S".
times_of() {
    local count=$1
    shift
    TIMEFORMAT='%R %U %S'
    { time (for _ in $(seq "$count"); do "$@" >/dev/null 2>&1 || true; done) ; } 2>&1 |
        awk -v n="$count" '{ printf "%.4f %.4f\n", $1 / n, ($2 + $3) / n }'
}
# A one-shot run of a script with nothing to do; "pausa 0" waits one pass of 100 ms by the
# language's definition, shown on its own.
printf '# nothing to do\n' >"$work/vintalo_router.txt"
read -r bare_wall bare_cpu < <(times_of 20 "$build/bench/vintalo_bare_core" once)
read -r wall cpu < <(times_of 20 env -u DISPLAY "$program" --script "$script" --headless 'now!')
compare "one-shot run, wall" "$wall" "$bare_wall" 2 s
compare "one-shot run, CPU" "$cpu" "$bare_cpu" 2 s
printf 'pausa 0\n' >"$work/vintalo_router.txt"
read -r wall cpu < <(times_of 10 env -u DISPLAY "$program" --script "$script" --headless 'now!')
printf '%-34s %10s s wall, %s s CPU (its pass of 100 ms included)\n' \
    'one-shot run of "pausa 0"' "$wall" "$cpu"

# 100 one-shot runs at once, each logging in to the telnet peer.
printf 'conectar 127.0.0.93:2323\nesperar login:\nenviar admin\nesperar #\ndesconectar\n' \
    >"$work/vintalo_router.txt"
TIMEFORMAT='%R %U %S'
read -r wall user system < <({ time (
    for _ in $(seq 100); do
        env -u DISPLAY "$program" --script "$script" --headless 'now!' >/dev/null 2>&1 &
    done
    wait
); } 2>&1)
printf '%-34s %10s s wall, %s s CPU\n' "100 one-shot runs at once" "$wall" \
    "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')"

[ $missed -eq 0 ] || { echo "a goal was missed"; exit 1; }
echo "every goal met"
