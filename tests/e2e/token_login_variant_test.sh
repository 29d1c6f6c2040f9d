# The example script's variant for today's routers (its "# " lines) against the simulated
# router's token login on 127.0.0.41: the password stored by --secret from a pipe, the
# login token, the session id in the URL and the CSRF token captured, the header and the
# JSON body sent; the program ends by itself. No secret and no captured token reaches the
# log, standard error or --check.
source "$(dirname "$0")/lib.sh"
# The file store in the test's own folder, never a keyring of the desktop running the test.
unset DBUS_SESSION_BUS_ADDRESS

password='S3nh@ "do" \router'
python3 "$(dirname "$0")/../../tools/simulated_router.py" --address 127.0.0.41 --telnet-port 0 \
    --https-port -1 --password "$password" --time-limit 100 >"$work/router.log" 2>&1 &
router_pid=$!
wait_for 'grep -q "router listening" "$work/router.log"' ||
    fail "simulated router did not start: $(cat "$work/router.log")"

sed -n 's/^# //p' "$(dirname "$0")/../../examples/vintalo_router.txt" |
    sed 's/192\.0\.2\.1/127.0.0.41/g' >"$work/vintalo_router.txt"
grep -q '^httpjson ' "$work/vintalo_router.txt" || fail "no variant in the example"

printf '%s\n' "$password" | headless "$work/vintalo_router" --secret router_senha \
    >"$work/secret.out" 2>&1 || fail "--secret: $(cat "$work/secret.out")"
[ "$(stat -c %a "$work/config/vintalo/secrets")" = 600 ] || fail "the secret file is open to others"
grep -qF "stored the secret router_senha in $work/config/vintalo/secrets" "$work/secret.out" ||
    fail "$(cat "$work/secret.out")"

check=$(headless "$work/vintalo_router" --check) || fail "--check: exit status $?: $check"
grep -qF 'postvar uses ${secret:router_senha} (from the secret store; not read by the check)' \
    <<<"$check" || fail "$check"
grep -qF 'line 8: httpget uses ${stok}' <<<"$check" || fail "$check"

headless timeout 60 "$work/vintalo_router" 'now!' >"$work/out" 2>"$work/stderr" ||
    fail "exit status $?: $(cat "$work/stderr")"$'\n'"$(cat "$work/router.log")"
grep -qx "Vintalo: WAN reconnected." "$work/out" || fail "the last line did not run: $(cat "$work/out")"

log=$work/router.log
expect() { grep -qF -- "$1" "$log" || fail "router did not log: $1"$'\n'"$(cat "$log")"; }
expect 'http TOKEN LOGIN ok (http) user "admin", stok='
expect 'http body (23 bytes) "{\"action\": \"reconnect\"}"'
expect 'http header Content-Type: application/json'
expect 'http RECONNECT done (http token)'
login_token=$(sed -n 's/.*TOKEN PAGE csrf=\([0-9a-f]*\).*/\1/p' "$log")
stok=$(sed -n 's/.*TOKEN LOGIN ok .*stok=\([0-9a-f]*\).*/\1/p' "$log")
csrf=$(sed -n 's/.*TOKEN SESSION ok .*csrf_token=\([^ ]*\).*/\1/p' "$log")
[ -n "$login_token" ] && [ -n "$stok" ] && [ -n "$csrf" ] || fail "no tokens in: $(cat "$log")"
expect "http header X-CSRF-Token: $csrf"

# The session id shows once, in the redirect the router chose before it was captured.
for file in "$work/stderr" "$log_file"; do
    for secret in "$password" 'S3nh@' "$login_token" "$csrf"; do
        ! grep -qF -- "$secret" "$file" || fail "'$secret' in $file: $(grep -F -- "$secret" "$file")"
    done
    [ "$(grep -cF -- "$stok" "$file")" = 1 ] || fail "the session id in $file: $(grep -F -- "$stok" "$file")"
    grep -qF 'line 4: postvar "password=${secret:router_senha}"' "$file" || fail "$(cat "$file")"
    grep -qF 'captured stok from the last HTTP answer: **** (32 bytes)' "$file" || fail "$(cat "$file")"
    grep -qF 'line 8: httpget "http://127.0.0.41:8080/token/;stok=${stok}/api/session"' "$file" ||
        fail "$(cat "$file")"
done
for secret in "$password" 'S3nh@'; do
    ! grep -qF -- "$secret" <<<"$check" || fail "'$secret' in --check"
done
echo "ok"
