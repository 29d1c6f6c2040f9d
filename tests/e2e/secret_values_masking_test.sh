# A run's error text quotes what its command was given: --history, --history --json and
# --status show it with every value the log masks written as "****" (a secret from the
# secrets file, an environment variable and a capture named like a secret), wherever the
# value stood (a program, a host, an SSH user). The log masks a secret in a URL's path
# whole and names the request by the host it went to. The capture comes from a web server
# on 127.0.0.81:8080; the hosts end in ".invalid", which never resolves.
source "$(dirname "$0")/lib.sh"

secret=S3cr3t-Do-Router
printf '%s\n' "$secret" | headless "$work/vintalo_router" --secret router >"$work/secret.out" 2>&1 ||
    fail "--secret: $(cat "$work/secret.out")"
export ROUTER_PASSWORD=Env-Pa55-Value
token=Captured-T0ken-Value
mkdir "$work/www"
printf '<input name="token" value="%s">\n' "$token" >"$work/www/login.html"
timeout 100 python3 -m http.server 8080 --bind 127.0.0.81 --directory "$work/www" \
    >"$work/www.log" 2>&1 &
router_pid=$!
wait_for "ss -ltn | grep -q '127.0.0.81:8080 '" 5 || fail "the web server did not start"

history_of_last_run() {
    headless "$work/vintalo_router" --history 1 --json
    headless "$work/vintalo_router" --history 1
    headless "$work/vintalo_router" --status
}

# script line(s) | what the error text must hold
while IFS='|' read -r script shown; do
    printf '%b\n' "$script" >"$work/vintalo_router.txt"
    headless timeout 60 "$work/vintalo_router" 'now!' 2>"$work/stderr" || true
    out=$(history_of_last_run) || fail "$script: exit status $?: $out"
    for value in "$secret" "$ROUTER_PASSWORD" "$token"; do
        ! grep -qF -- "$value" <<<"$out" || fail "$script: $value shown: $out"
        ! grep -qF -- "$value" "$log_file" || fail "$script: $value in the log"
    done
    [ "$(grep -cF -- "$shown" <<<"$out")" = 3 ] || fail "$script: no '$shown' thrice: $out"
done <<'TABLE'
exec /nonexistent/${secret:router}|could not start /nonexistent/****
exec /nonexistent/${env:ROUTER_PASSWORD}|could not start /nonexistent/****
httpget http://127.0.0.81:8080/login.html\ncapturar router_token value="([^"]+)"\nexec /nonexistent/${router_token}|could not start /nonexistent/****
httpget http://${secret:router}.invalid/x|Could not resolve host: ****.invalid
conectar ${secret:router}.invalid|connection to ****.invalid:23 failed
conectar ssh://${secret:router}@127.0.0.81:9|connection to ssh://****@127.0.0.81:9 failed
TABLE
printf '%s\n' 'Odd p@ss/w&rd="x"' | headless "$work/vintalo_router" --secret odd >"$work/secret.out" 2>&1 ||
    fail "--secret: $(cat "$work/secret.out")"
printf '%s\n' 'httpget http://127.0.0.81:8080/${secret:odd}/' >"$work/vintalo_router.txt"
headless timeout 60 "$work/vintalo_router" 'now!' 2>"$work/stderr" || true
grep -qF '  GET http://127.0.0.81:8080/****/: 404' "$log_file" || fail "$(cat "$log_file")"
! grep -qE 'p@ss|ss/w|rd=' "$log_file" || fail "a part of the secret in the log: $(cat "$log_file")"
grep -qF 'GET /Odd%20p@ss/w&rd=%22x%22/ ' "$work/www.log" || fail "$(cat "$work/www.log")"
echo "ok"
