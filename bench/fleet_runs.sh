#!/bin/bash
# One script for 100 devices at once from one box: 100 one-shot runs started together,
# each with its own environment (PORT) and --set value (DEVICE), against 100 telnet
# devices on loopback (tools/fleet_peer.py, every 10th failing). Checks that each device
# was reached exactly once, with its own value, and that each run ended with its own
# device's exit code (0, or 2 for a failing one); prints the wall and CPU time of the
# whole. Then the same work by Ansible's telnet module (ansible.netcommon.telnet, one host
# a device, 100 forks) when that collection is there (Debian's "ansible" package, which
# ansible-core recommends; ansible-core alone has no such module, and the script says so).
# The module logs in first (a user and a password, each at the device's prompt), and
# waits its default pause of 1 s after the command.
#
#   bench/fleet_runs.sh BUILD [DEVICES]   BUILD holds vintalo_router (a Release build for
#                                         figures that mean something)
#
# KEEP=1 keeps the work folder (the devices' transcripts) for a look afterwards.
# Ends 1 when a device was not reached once or a run's exit code is not its device's.
set -euo pipefail
export PATH="/usr/bin:$PATH"
build=$(cd "${1:?usage: $0 BUILD [DEVICES]}" && pwd)
devices=${2:-100}
here=$(cd "$(dirname "$0")/.." && pwd)
program=$build/vintalo_router

work=$(mktemp -d)
peer=
cleanup() {
    [ -z "$peer" ] || kill "$peer" 2>/dev/null || true
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
TIMEFORMAT='%R %U %S'

# Starts the devices; their transcript goes to $work/$1.log.
start_devices() {
    rm -f "$work/ports"
    python3 "$here/tools/fleet_peer.py" --devices "$devices" --fail-every 10 \
        --ports-file "$work/ports" --time-limit 600 >"$work/$1.log" 2>&1 &
    peer=$!
    for _ in $(seq 100); do
        [ -s "$work/ports" ] && return 0
        sleep 0.1
    done
    echo "the devices did not start: $(cat "$work/$1.log")" >&2
    exit 1
}
stop_devices() {
    kill "$peer" 2>/dev/null || true
    wait "$peer" 2>/dev/null || true
    peer=
}
expected_code() {
    local index=${1#r}
    if [ $((index % 10)) -eq 9 ]; then echo 2; else echo 0; fi
}
# Each device reached once with its own value, per the transcript $1.
check_reached() {
    local bad=0 name port
    while read -r name port; do
        if [ "$(grep -c "^$name recv \"reconnect $name\"$" "$1")" -ne 1 ] ||
            [ "$(grep -c "^$name recv \"reconnect " "$1")" -ne 1 ]; then
            echo "  $name not reached exactly once with its own value" >&2
            bad=1
        fi
    done <"$work/ports"
    return $bad
}
cpu() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%.2f", u + s }'; }

cat >"$work/vintalo_router.txt" <<'SCRIPT'
conectar 127.0.0.1:${env:PORT}
esperar ${DEVICE}>
enviar reconnect ${DEVICE}
esperar done ${DEVICE}
SCRIPT

start_devices vintalo
mkdir -p "$work/codes"
{ time (
    while read -r name port; do
        (
            code=0
            PORT=$port env -u DISPLAY -u WAYLAND_DISPLAY "$program" --headless 'now!' \
                --script "$work/vintalo_router.txt" --set "DEVICE=$name" >/dev/null 2>&1 || code=$?
            echo $code >"$work/codes/$name"
        ) &
    done <"$work/ports"
    wait
); } 2>"$work/time"
read -r wall user system <"$work/time"
stop_devices
failed=0
while read -r name port; do
    code=$(cat "$work/codes/$name")
    if [ "$code" != "$(expected_code "$name")" ]; then
        echo "  $name: exit code $code, not $(expected_code "$name")" >&2
        failed=1
    fi
done <"$work/ports"
check_reached "$work/vintalo.log" || failed=1
printf '%-44s %8s s wall, %s s CPU\n' "vintalo_router: $devices one-shot runs at once" "$wall" \
    "$(cpu "$user" "$system")"
[ $failed -eq 0 ] && echo "  each device reached once, each run with its own exit code"

# The same work by Ansible's telnet module, one host a device.
if ! command -v ansible-playbook >/dev/null; then
    echo "ansible: not installed (scripts/setup installs Debian's ansible-core): no comparison"
elif ! ansible-doc -t module ansible.netcommon.telnet >/dev/null 2>&1; then
    echo "ansible: ansible.netcommon.telnet is not installed (Debian's ansible-core has no" \
        "such module): no comparison"
else
    start_devices ansible
    {
        echo "[devices]"
        while read -r name port; do
            echo "$name ansible_connection=local ansible_python_interpreter=/usr/bin/python3 port=$port"
        done <"$work/ports"
    } >"$work/hosts.ini"
    cat >"$work/telnet.yml" <<'PLAY'
- hosts: devices
  gather_facts: false
  tasks:
    - ansible.netcommon.telnet:
        host: 127.0.0.1
        port: "{{ port }}"
        login_prompt: "{{ inventory_hostname }}> "
        user: operator
        password_prompt: "{{ inventory_hostname }}> "
        password: operator
        prompts: ["{{ inventory_hostname }}> ", "done {{ inventory_hostname }}"]
        command: ["reconnect {{ inventory_hostname }}"]
        timeout: 20
PLAY
    { time (
        ANSIBLE_FORKS=$devices ANSIBLE_HOST_KEY_CHECKING=0 ansible-playbook -i "$work/hosts.ini" \
            "$work/telnet.yml" >"$work/ansible.out" 2>&1 || true
    ); } 2>"$work/time"
    read -r wall user system <"$work/time"
    stop_devices
    printf '%-44s %8s s wall, %s s CPU\n' "ansible.netcommon.telnet: $devices hosts" "$wall" \
        "$(cpu "$user" "$system")"
    check_reached "$work/ansible.log" && echo "  each device reached once"
fi
[ $failed -eq 0 ] || { echo "a device was not reached once, or a run's code was not its own"; exit 1; }
