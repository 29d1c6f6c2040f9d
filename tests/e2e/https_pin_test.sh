# https against the simulated router's self-signed certificate on 127.0.0.7:8443: "--pin"
# prints the router's pin; "now!" without "httppin" sends no request, with it one GET
# with basic authentication.
source "$(dirname "$0")/lib.sh"

python3 "$(dirname "$0")/../../tools/simulated_router.py" --address 127.0.0.7 \
    --telnet-port 0 --http-port 0 --https-port 8443 --time-limit 100 >"$work/router.log" 2>&1 &
router_pid=$!
wait_for 'grep -q "router listening telnet" "$work/router.log"' ||
    fail "simulated router did not start: $(cat "$work/router.log")"
if grep -q "router https off" "$work/router.log"; then
    echo "skipped: $(grep -o 'https off.*' "$work/router.log")"
    exit 0
fi
router_pin=$(sed -n 's/.* listening https 127\.0\.0\.7:8443 pin //p' "$work/router.log")

"$work/vintalo_router" --pin https://127.0.0.7:8443/ >"$work/pin" 2>"$work/pin.err" ||
    fail "--pin failed: $(cat "$work/pin.err")"
[ "$(head -n 1 "$work/pin")" = "httppin $router_pin" ] ||
    fail "--pin printed $(cat "$work/pin"), the router's pin is $router_pin"
grep -qxF "subject: CN = Vintalo simulated router" "$work/pin" || fail "no subject: $(cat "$work/pin")"
set +e
"$work/vintalo_router" --pin http://127.0.0.7:8443/ >/dev/null 2>&1
[ $? = 1 ] || fail "--pin of an http URL did not fail with 1"
"$work/vintalo_router" --pin >/dev/null 2>&1
[ $? = 64 ] || fail "--pin without a URL did not fail with 64"
set -e

# Runs the script given on standard input once and waits for the program's end, which
# must come with the status $1.
run_script() {
    cat >"$work/vintalo_router.txt"
    "$work/vintalo_router" 'now!' >"$work/out" 2>&1 &
    pid=$!
    wait_for '! kill -0 $pid 2>/dev/null' 30 || fail "the program did not end"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" = "$1" ] || fail "exit status $status, not $1: $(cat "$work/out")"
}

run_script 1 <<'SCRIPT'
httpuser admin
httppass admin
httpget https://127.0.0.7:8443/
SCRIPT
! grep -q "https request" "$work/router.log" || fail "a request without the pin"
grep -q "https handshake failed" "$work/router.log" || fail "no refused handshake"
grep -qF "httppin $router_pin" "$work/out" || fail "the log does not give the pin: $(cat "$work/out")"
! grep -qE 'httppass "admin"|admin:admin|YWRtaW46YWRtaW4' "$work/out" ||
    fail "the password reached the log"

run_script 0 <<SCRIPT
httppin $router_pin
httpuser admin
httppass admin
httpget https://127.0.0.7:8443/
SCRIPT
[ "$(grep -c "https request GET / HTTP/1.1" "$work/router.log")" = 1 ] ||
    fail "not one GET: $(cat "$work/router.log")"
grep -qF 'https AUTH ok (http) user "admin"' "$work/router.log" || fail "not authenticated"
echo "ok"
