# httpuser and httppass against the simulated router's TR-064 port on 127.0.0.44: the
# SOAP actions behind Digest authentication (SHA-256 offered first) go through, each
# challenge answered once; neither the password nor the Digest answer reaches the log or
# standard error.
source "$(dirname "$0")/lib.sh"

password='S3nh@ "TR" \064'
python3 "$(dirname "$0")/../../tools/simulated_router.py" --address 127.0.0.44 --telnet-port 0 \
    --http-port 0 --https-port -1 --ssh-port -1 --password "$password" --time-limit 100 \
    >"$work/router.log" 2>&1 &
router_pid=$!
wait_for 'grep -q "router listening tr064" "$work/router.log"' ||
    fail "simulated router did not start: $(cat "$work/router.log")"

cat >"$work/vintalo_router.txt" <<SCRIPT
httpuser admin
httppass $password
httpget http://127.0.0.44:49000/tr64desc.xml
httpheader SOAPAction: "urn:dslforum-org:service:WANIPConnection:1#ForceTermination"
postvar x=1
httppost http://127.0.0.44:49000/upnp/control/wanipconnection1
httpheader SOAPAction: "urn:dslforum-org:service:DeviceConfig:1#Reboot"
httppost http://127.0.0.44:49000/upnp/control/deviceconfig
SCRIPT

headless timeout 60 "$work/vintalo_router" 'now!' >"$work/out" 2>"$work/stderr" ||
    fail "exit status $?: $(cat "$work/stderr")"$'\n'"$(cat "$work/router.log")"

log=$work/router.log
expect() { grep -qF -- "$1" "$log" || fail "router did not log: $1"$'\n'"$(cat "$log")"; }
expect 'tr064 RECONNECT done (tr064 WANIPConnection)'
expect 'tr064 REBOOT done (tr064)'
[ "$(grep -cF 'tr064 DIGEST ok user "admin" algorithm SHA-256' "$log")" = 2 ] ||
    fail "not two Digest logins: $(cat "$log")"
! grep -qF 'DIGEST failed' "$log" || fail "a refused answer: $(cat "$log")"
[ "$(grep -cF 'tr064 answer 401' "$log")" = 2 ] || fail "not one challenge a POST: $(cat "$log")"

grep -qF 'answering the Digest challenge (SHA-256)' "$log_file" || fail "$(cat "$log_file")"
for file in "$work/stderr" "$log_file" "$work/out"; do
    for secret in "$password" 'S3nh@' 'response='; do
        ! grep -qF -- "$secret" "$file" || fail "'$secret' in $file: $(grep -F -- "$secret" "$file")"
    done
done
echo "ok"
