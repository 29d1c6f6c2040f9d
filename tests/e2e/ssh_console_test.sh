# A script drives the simulated router's SSH console: with the host key pinned it logs in
# and asks for the reconnect; with a wrong pin nothing is sent, and the refusal gives the
# line that pins the key the router presents.
source "$(dirname "$0")/lib.sh"
needs_root

address=127.0.0.31
start_simulated_router "$address"
wait_for 'grep -q "router listening ssh\|router ssh off" "$work/router.log"' ||
    fail "no SSH line: $(cat "$work/router.log")"
pin=$(sed -n 's/.*router listening ssh [0-9.]*:2222 key \(SHA256:[^ ]*\).*/\1/p' "$work/router.log")
[ -n "$pin" ] || fail "the router offers no SSH: $(cat "$work/router.log")"

write_script() {
    cat >"$work/vintalo_router.txt" <<SCRIPT
sshpass admin
sshpin $1
conectar ssh://admin@$address:2222
esperar router>
enviar reconnect
esperar WAN reconnected
disconectar
SCRIPT
}

write_script "$pin"
headless timeout 60 "$work/vintalo_router" 'now!' || fail "exit status $? with the right pin"
grep -q 'ssh LOGIN ok (ssh) user "admin"' "$work/router.log" || fail "no login: $(cat "$work/router.log")"
grep -q 'ssh RECONNECT done (ssh)' "$work/router.log" || fail "no reconnect"
grep -q 'line 1: sshpass "\*\*\*\*"' "$log_file" || fail "sshpass not masked: $(cat "$log_file")"

logins=$(grep -c 'ssh recv password' "$work/router.log")
write_script "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
status=0
headless timeout 60 "$work/vintalo_router" 'now!' || status=$?
[ "$status" -eq 2 ] || fail "exit status $status with a wrong pin, 2 expected"
grep -q "sshpin $pin" "$log_file" || fail "the refusal does not give the pin line: $(cat "$log_file")"
[ "$(grep -c 'ssh recv password' "$work/router.log")" -eq "$logins" ] ||
    fail "a password was sent to a server whose key is not pinned"
echo "ok"
