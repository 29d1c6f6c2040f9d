# "now!" with an HTTP script: a GET and a form POST with basic authentication reach a
# server on 127.0.0.3:8080 byte for byte, and the program ends by itself.
source "$(dirname "$0")/lib.sh"

cat >"$work/vintalo_router.txt" <<'SCRIPT'
httpuser admin
httppass s3cret
httpget http://127.0.0.3:8080/
postvar action=Connect now
postvar msg=50% done, ok?
httppost http://127.0.0.3:8080/apply
SCRIPT

# Records every request as it arrived and answers each with an empty 200.
python3 - "$work/requests" <<'PY' &
import socket, sys
out = open(sys.argv[1], "wb")
server = socket.create_server(("127.0.0.3", 8080))
server.settimeout(30)
for _ in range(2):
    conn, _ = server.accept()
    conn.settimeout(10)
    data = b""
    while b"\r\n\r\n" not in data:
        data += conn.recv(4096)
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(body) < length:
        body += conn.recv(4096)
    out.write(head + b"\r\n\r\n" + body + b"\n----\n")
    out.flush()
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    conn.close()
PY
server=$!
wait_for 'ss -ltn | grep -q "127.0.0.3:8080"' || fail "test server did not start"

"$work/vintalo_router" 'now!' &
pid=$!
wait_for '! kill -0 $pid 2>/dev/null' 30 || fail "the program did not end"
wait "$pid" || fail "exit status $?"
pid=
wait "$server" || fail "the server did not see two requests"

req=$(tr -d '\r' <"$work/requests")
expect() { grep -qxF -- "$1" <<<"$req" || fail "missing: $1"$'\n'"$req"; }
expect "GET / HTTP/1.1"
expect "POST /apply HTTP/1.1"
expect "Host: 127.0.0.3:8080"
expect "Accept: text/html, */*"
expect "User-Agent: Mozilla/3.0 (compatible; Indy Library)"
expect "Content-Type: application/x-www-form-urlencoded"
expect "Content-Length: 42"
expect "action=Connect+now&msg=50%25+done%2C+ok%3F"
[ "$(grep -cxF "Authorization: Basic YWRtaW46czNjcmV0" <<<"$req")" = 2 ] || fail "credentials not on both requests"
! grep -qi "^Expect:" <<<"$req" || fail "Expect header sent"
echo "ok"
