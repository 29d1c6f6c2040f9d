# Every recipe of examples/routers/ against the face of the simulated router it was
# written for, on 127.0.0.57 (the modem's AT port on a socat pair of pseudo-terminals):
# installed as a user installs it (mode 600), only the address on its calcular line at
# the top pointed at the simulator (and, for the https one, the pin put in), --check reads
# it without a warning, a one-shot run goes through every line, and the simulator saw the
# intended effect and no refused login. Neither the password (one for every device, with
# the characters that each encoding escapes) nor a value derived from it or a session id
# the device gave reaches the run log, standard error or the run records.
source "$(dirname "$0")/lib.sh"
# The file store in the test's own folder, never a keyring of the desktop running the test;
# the SSH login with the password alone, and known_hosts in the test's own home.
unset DBUS_SESSION_BUS_ADDRESS SSH_AUTH_SOCK
export HOME=$work/home
mkdir -p "$HOME/.ssh"

simulator=$(dirname "$0")/../../tools/simulated_router.py
recipes=$(dirname "$0")/../../examples/routers
address=127.0.0.57
password='Pa55 "é" \&<x>+'
helpers=()
cleanup_recipes() {
    for helper in "${helpers[@]}"; do kill "$helper" 2>/dev/null || true; done
    cleanup
}
trap cleanup_recipes EXIT

for name in fritzbox openwrt mikrotik hilink shelly; do
    printf '%s\n' "$password" | headless "$work/vintalo_router" --secret "$name" \
        >"$work/secret.out" 2>&1 || fail "--secret $name: $(cat "$work/secret.out")"
done

# The modem's line: the program opens one end, the simulator answers on the other.
socat -d -d pty,raw,echo=0,link="$work/modem" pty,raw,echo=0,link="$work/modem_device" \
    2>"$work/socat.log" &
helpers+=($!)
wait_for "[ -e '$work/modem' ] && [ -e '$work/modem_device' ]" ||
    fail "socat made no pseudo-terminals: $(cat "$work/socat.log")"

# The simulated devices, one a user name: NAME | the options of its simulator.
simulators=$(cat <<'TABLE'
fritzbox|--user fritz1234 --tr064-port 0 --login-sid-port 0
openwrt|--user root --ubus-port 0 --ssh-port 0 --ssh-shell openwrt
mikrotik|--user vintalo --rest-port 0
admin|--user admin --hilink-port 0 --shelly-port 0 --modem-tty MODEM_DEVICE
TABLE
)
# recipe | its simulator | NAME=VALUE of its calcular line ({FACE}: the face's address and
# port) | what the simulator must log, ";" between
recipes_table=$(cat <<'TABLE'
tr064_reconnect|fritzbox|router={tr064}|tr064 DIGEST ok user "fritz1234" algorithm SHA-256;tr064 SOAP body ok: urn:dslforum-org:service:WANIPConnection:1#ForceTermination;tr064 RECONNECT done (tr064 WANIPConnection)
tr064_reboot|fritzbox|router={tr064}|tr064 SOAP body ok: urn:dslforum-org:service:DeviceConfig:1#Reboot;tr064 REBOOT done (tr064)
login_sid_md5|fritzbox|box={loginsid}|loginsid LOGIN ok (md5) user "fritz1234";loginsid DISCONNECT done;loginsid RECONNECT done (login_sid);loginsid LOGOUT
login_sid_pbkdf2|fritzbox|box={loginsid}|loginsid CHALLENGE 2$60000$;loginsid LOGIN ok (pbkdf2) user "fritz1234";loginsid RECONNECT done (login_sid);loginsid LOGOUT
openwrt_ubus|openwrt|router={ubus}|ubus LOGIN ok (ubus) user "root";ubus WAN down;ubus RECONNECT done (ubus network.interface.wan)
openwrt_ssh|openwrt|router={ssh}|ssh LOGIN ok (ssh) user "root";ssh recv line "ifup wan";ssh RECONNECT done (ssh ifup wan)
mikrotik_rest|mikrotik|router={rest}|rest AUTH ok (rest) user "vintalo";rest PPPOE disabled pppoe-out1;rest RECONNECT done (rest pppoe-out1)
hilink_lte|admin|router={hilink}|hilink LOGIN ok (hilink) user "admin", password_type 4;hilink REBOOT done (hilink device/control 1)
shelly_gen2_powercycle|admin|plug={shelly}|shelly DIGEST ok user "admin" algorithm SHA-256;shelly SWITCH 0 off, toggle_after 30 s: the plug turns it on by itself
usb_lte_modem_at|admin|modem={modem}|modem recv line "AT";modem RESET done (AT+CFUN=1,1)
TABLE
)

# The simulators, all started at once: most of their start is the interpreter's. Debian's
# own has python3-paramiko for the SSH console, and starts without a version manager's
# shim in front of it.
python=python3
[ ! -x /usr/bin/python3 ] || python=/usr/bin/python3
while IFS='|' read -r device options; do
    options=${options//MODEM_DEVICE/$work/modem_device}
    # shellcheck disable=SC2086
    "$python" "$simulator" --address "$address" --telnet-port 0 --http-port 0 --https-port -1 \
        --ssh-port -1 --tr064-port -1 --login-sid-port -1 --ubus-port -1 --rest-port -1 \
        --hilink-port -1 --shelly-port -1 --password "$password" --time-limit 110 $options \
        >"$work/$device.router" 2>&1 &
    helpers+=($!)
done <<<"$simulators"

# The address (or device) of FACE in a simulator's transcript.
face_address() {
    if [ "$2" = modem ]; then
        readlink -f "$work/modem"
    else
        sed -n "s/.* router listening $2 \([0-9.]*:[0-9]*\).*/\1/p" "$1"
    fi
}

# Values that must never reach what the program writes: the password, what the devices
# received computed from it, the session ids and tokens they handed out.
derived_values() {
    sed -nE -e 's/.*(sid|ubus_rpc_session|SessionID)=([0-9a-f]{16,}).*/\2/p' \
        -e 's/.*TOKEN given ([0-9a-f]+).*/\1/p' \
        -e 's/.*<Password>([^<]+)<\/Password>.*/\1/p' \
        -e 's/.*response=[0-9a-f]+(-|%24)([0-9a-f]{32,64}).*/\2/p' \
        -e 's/.*[ ,]response="([0-9a-f]+)".*/\1/p' \
        -e 's/.*Authorization: Basic ([^ ]+).*/\1/p' "$1" | sort -u
}

while IFS='|' read -r recipe device values expected; do
    transcript=$work/$device.router
    name=${values%%=*} value=${values#*=}
    face=${value#*\{} face=${face%\}*}
    wait_for "grep -q 'router listening $face \\|cannot' '$transcript'" 20 &&
        grep -q "router listening $face " "$transcript" ||
        fail "$recipe: the simulator did not start: $(cat "$transcript")"
    script=$work/vintalo_router.txt
    install -m 600 "$recipes/$recipe.txt" "$script"

    check=$(headless "$work/vintalo_router" --check) || fail "$recipe as shipped: --check: $check"
    grep -qx "no warnings" <<<"$check" || fail "$recipe as shipped: $check"

    at=$(face_address "$transcript" "$face")
    [ -n "$at" ] || fail "$recipe: no $face in $(cat "$transcript")"
    grep -q "^calcular $name \"" "$script" || fail "$recipe: no calcular $name line"
    sed -i "s|^calcular $name \"[^\"]*\"|calcular $name \"${value/\{$face\}/$at}\"|" "$script"
    if [ "$face" = rest ]; then
        pin=$(sed -n 's/.* router listening rest .* pin \(sha256\/\/[^ ]*\)$/\1/p' "$transcript")
        grep -q '^# httppin ' "$script" || fail "$recipe: no place for the pin"
        sed -i "s|^# httppin .*|httppin $pin|" "$script"
    fi
    if [ "$face" = ssh ]; then
        ssh-keyscan -p "${at#*:}" "$address" >>"$HOME/.ssh/known_hosts" 2>/dev/null ||
            fail "$recipe: ssh-keyscan found no key"
    fi
    check=$(headless "$work/vintalo_router" --check) || fail "$recipe: --check: $check"
    grep -qx "no warnings" <<<"$check" || fail "$recipe: $check"

    seen=$(wc -l <"$transcript")
    [ ! -e "$log_file" ] || : >"$log_file"
    headless timeout 60 "$work/vintalo_router" 'now!' >"$work/out" 2>"$work/stderr" ||
        fail "$recipe: exit status $?: $(cat "$work/stderr")"$'\n'"$(cat "$transcript")"
    grep -qF "run completed after" "$log_file" || fail "$recipe: $(cat "$log_file")"
    grep -qF '"outcome":"completed"' "$work/state/vintalo/records.jsonl" ||
        fail "$recipe: no run record: $(cat "$work/state/vintalo/records.jsonl")"

    tail -n +$((seen + 1)) "$transcript" >"$work/effect"
    IFS=';' read -ra lines <<<"$expected"
    for line in "${lines[@]}"; do
        grep -qF -- "$line" "$work/effect" ||
            fail "$recipe: the simulator did not log: $line"$'\n'"$(cat "$work/effect")"
    done
    for refused in "failed (" "refused" "SOAP body wrong" "ACCESS denied" "FACTORY RESET"; do
        ! grep -qF -- "$refused" "$work/effect" ||
            fail "$recipe: $(grep -F -- "$refused" "$work/effect")"
    done

    # The run log and the run records lie in the state folder.
    mapfile -t secrets < <(derived_values "$work/effect")
    for secret in "$password" 'Pa55' "${secrets[@]}"; do
        for file in "$work/stderr" "$work/out" "$work"/state/vintalo/*; do
            ! grep -qF -- "$secret" "$file" ||
                fail "$recipe: '$secret' in $file: $(grep -F -- "$secret" "$file")"
        done
    done
    echo "ok: $recipe (${#secrets[@]} derived values kept out)"
done <<<"$recipes_table"
echo "ok"
