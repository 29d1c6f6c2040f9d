# "now!" with the example script against the simulated router on 127.0.0.4: the telnet
# login and reconnect, the web page with basic authentication, the login form and its
# cookie, the reconnect action; then the program ends by itself.
source "$(dirname "$0")/lib.sh"
needs_root

start_simulated_router 127.0.0.4
example_script_for 127.0.0.4

"$work/vintalo_router" 'now!' >"$work/out" 2>&1 &
pid=$!
wait_for '! kill -0 $pid 2>/dev/null' 60 || fail "the program did not end: $(cat "$work/router.log")"
wait "$pid" || fail "exit status $?"
pid=

log=$work/router.log
expect() { grep -qF -- "$1" "$log" || fail "router did not log: $1"$'\n'"$(cat "$log")"; }
expect 'telnet recv IAC SB TERMINAL-TYPE IS "dumb" IAC SE'
expect 'telnet LOGIN ok (telnet) user "admin"'
expect 'telnet RECONNECT done (telnet)'
expect 'telnet closed'
expect 'http request GET / HTTP/1.1'
expect 'http AUTH ok (http) user "admin"'
expect 'http body (25 bytes) "user=admin&password=admin"'
expect 'http answer 302 Location: /status'
expect 'http request GET /status HTTP/1.1'
expect 'http RECONNECT done (http)'
cookie=$(grep -o 'Set-Cookie session=[0-9a-f]*' "$log" | head -n 1 | cut -d' ' -f2)
[ -n "$cookie" ] || fail "no session cookie set"
[ "$(grep -c "http header Cookie: $cookie" "$log")" = 2 ] || fail "cookie not sent back twice"
grep -q "script terminado" "$work/out" || fail "the last line of the script did not run"
echo "ok"
