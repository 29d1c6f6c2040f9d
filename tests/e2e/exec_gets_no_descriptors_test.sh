# A program that "exec " starts gets standard input, output and error and nothing else
# of ours: not the run log, not the script file (which holds httppass), not the HTTP
# connection kept alive to the web server on 127.0.0.43:8043 (which the program's end
# must close, whatever the started program does). The listing comes from ls itself.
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
    def finish(self):
        super().finish()
        print("connection closed", flush=True)
socketserver.ThreadingTCPServer.allow_reuse_address = True
with socketserver.ThreadingTCPServer(("127.0.0.43", 8043), Handler) as server:
    print("listening", flush=True)
    server.serve_forever()
SERVER
timeout 100 python3 "$work/keep_alive_server.py" >"$work/server.log" 2>&1 &
router_pid=$!
wait_for "grep -q listening '$work/server.log'" 5 || fail "the web server did not start"

cat >"$work/vintalo_router.txt" <<SCRIPT
httpuser admin
httppass segredo
httpget http://127.0.0.43:8043/
exec sh -c "ls -l /proc/self/fd >$work/fds.tmp; mv $work/fds.tmp $work/fds; sleep 5"
SCRIPT

for front in headless desktop; do
    rm -f "$work/fds"
    : >"$work/server.log"
    code=0
    if [ "$front" = headless ]; then
        headless timeout 30 "$work/vintalo_router" 'now!' 2>"$work/stderr" || code=$?
    else
        QT_QPA_PLATFORM=offscreen timeout 30 "$work/vintalo_router" 'now!' 2>"$work/stderr" ||
            code=$?
    fi
    [ "$code" = 0 ] || fail "$front: exit status $code: $(cat "$work/stderr")"
    wait_for "[ -e '$work/fds' ]" 10 || fail "$front: the started program listed nothing"
    # Every entry above 2 but ls's own look at the folder.
    others=$(grep -E ' [0-9]+ -> ' "$work/fds" | grep -vE ' [012] -> ' |
        grep -vE -- '-> /proc/[0-9]+/fd$' || true)
    [ -z "$others" ] || fail "$front: the started program got: $others"
    # The started program is still there; the connection is closed all the same.
    wait_for "grep -q 'connection closed' '$work/server.log'" 3 ||
        fail "$front: the kept-alive connection outlived the program"
done
echo "ok"
