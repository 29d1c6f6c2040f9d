# A program that "executar " waits for gets /dev/null as standard input, a pipe as standard
# output and error and nothing else of ours: not the run log, not the script file (which
# holds httppass), not the HTTP connection kept alive to the web server on 127.0.0.44:8044.
# Its output is the value, its standard error is in the log. SIGTERM during a helper that
# never ends ends the headless program within a second as stopped, the helper and the
# child it started with it.
source "$(dirname "$0")/lib.sh"

cat >"$work/keep_alive_server.py" <<'SERVER'
import http.server, socketserver
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"ok")
    def log_message(self, *args):
        pass
socketserver.ThreadingTCPServer.allow_reuse_address = True
with socketserver.ThreadingTCPServer(("127.0.0.44", 8044), Handler) as server:
    print("listening", flush=True)
    server.serve_forever()
SERVER
timeout 100 python3 "$work/keep_alive_server.py" >"$work/server.log" 2>&1 &
router_pid=$!
wait_for "grep -q listening '$work/server.log'" 5 || fail "the web server did not start"

cat >"$work/vintalo_router.txt" <<SCRIPT
httpuser admin
httppass segredo
httpget http://127.0.0.44:8044/
executar lista sh -c "ls -l /proc/self/fd >$work/fds; echo aviso >&2; printf 'feito\\n'"
exec touch $work/after_\${lista}
SCRIPT

for front in headless desktop; do
    rm -f "$work/fds" "$work/after_feito"
    [ ! -e "$log_file" ] || : >"$log_file"
    code=0
    if [ "$front" = headless ]; then
        headless timeout 30 "$work/vintalo_router" 'now!' 2>"$work/stderr" || code=$?
    else
        QT_QPA_PLATFORM=offscreen timeout 30 "$work/vintalo_router" 'now!' 2>"$work/stderr" ||
            code=$?
    fi
    [ "$code" = 0 ] || fail "$front: exit status $code: $(cat "$work/stderr")"
    [ -e "$work/fds" ] || fail "$front: the helper listed nothing"
    # Every entry above 2 but ls's own look at the folder.
    others=$(grep -E ' [0-9]+ -> ' "$work/fds" | grep -vE ' [012] -> ' |
        grep -vE -- '-> /proc/[0-9]+/fd$' || true)
    [ -z "$others" ] || fail "$front: the helper got: $others"
    grep -qE ' 0 -> /dev/null$' "$work/fds" || fail "$front: standard input: $(cat "$work/fds")"
    grep -qF 'sh (standard error): aviso' "$log_file" || fail "$front: no standard error logged"
    grep -qF 'sh ended with exit status 0; lista: "feito" (5 bytes)' "$log_file" ||
        fail "$front: no value logged: $(cat "$log_file")"
    wait_for "[ -e '$work/after_feito' ]" 10 || fail "$front: the value did not reach the next line"
done

# A helper that never ends, and a child of its own; SIGTERM ends both and the run.
printf 'executar nunca sh -c "sleep 300 & echo $$ $! >%s/pids; wait"\nexec touch %s/after\n' \
    "$work" "$work" >"$work/vintalo_router.txt"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vintalo_router" 'now!' 2>"$work/stderr" &
pid=$!
wait_for "[ -s '$work/pids' ]" 10 || fail "the helper did not start: $(cat "$work/stderr")"
read -r shell child <"$work/pids"
start=$(date +%s%N)
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
pid=
[ "$code" = 2 ] || fail "exit status $code"
[ "$elapsed_ms" -lt 1000 ] || fail "took $elapsed_ms ms to end"
[ ! -e "$work/after" ] || fail "the run went on after the signal"
for gone in "$shell" "$child"; do
    wait_for "! kill -0 $gone 2>/dev/null || grep -q '^State:.Z' /proc/$gone/status" 5 ||
        fail "process $gone outlived the run"
done
grep -qF 'run ended early at line 1 ' "$log_file" || fail "no early end in: $(cat "$log_file")"
echo "ok: ended $elapsed_ms ms after SIGTERM"
