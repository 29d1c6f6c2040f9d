#!/usr/bin/env bash
# The fleet playbook of examples/ run for real against this machine (ansible_connection=
# local) for a throw-away user: it installs the package, writes the script, the timer and
# its service with --timer, the spread and the device drop-ins; systemd-analyze verify
# accepts the units, and a second run changes nothing. Nothing is started (no user
# manager is asked: vintalo_start=false). Needs root (it installs a package and adds a
# user) and ansible-playbook (Debian's ansible-core); skips without them.
#     bash tests/package/fleet_playbook_test.sh vintalo_VERSION_ARCH.deb
set -euo pipefail

deb=$(realpath "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v ansible-playbook >/dev/null; then
    echo "skipped: no ansible-playbook (scripts/setup installs ansible-core)"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root to install the package and add a user"
    exit 0
fi

work=$(mktemp -d)
user=vintalo-fleet-test-$$
installed_before=0
dpkg-query -W -f='${Status}' vintalo 2>/dev/null | grep -q "install ok installed" && installed_before=1
cleanup() {
    userdel -r "$user" >/dev/null 2>&1 || true
    if [ $installed_before = 0 ]; then
        dpkg -r vintalo >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The playbook and the files it expects beside it.
cp "$here/examples/vintalo-fleet.yml" "$work/"
mkdir "$work/files"
cp "$deb" "$work/files/"
printf 'conectar ${env:DEVICE}\nesperar >\nenviar reconnect\n' >"$work/files/vintalo_router.txt"
cat >"$work/hosts.ini" <<HOSTS
[vintalo_fleet]
localhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3 vintalo_device=192.0.2.7
HOSTS

play() {
    ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_LOCAL_TEMP=$work/tmp \
        ansible-playbook -i "$work/hosts.ini" \
        "$work/vintalo-fleet.yml" -e vintalo_user="$user" -e vintalo_start=false \
        -e vintalo_deb="$work/files/$(basename "$deb")" -e vintalo_schedule='03:00;15:00' \
        -e ansible_become_method=su
}
play >"$work/first.log" 2>&1 || fail "first run: $(cat "$work/first.log")"
grep -qE 'localhost +: ok=[0-9]+ +changed=[1-9]' "$work/first.log" || fail "first run changed nothing: $(cat "$work/first.log")"

home=$(getent passwd "$user" | cut -d: -f6)
units=$home/.config/systemd/user
timer=$(cd "$units" && ls vintalo-*.timer) || fail "no timer in $units: $(cat "$work/first.log")"
name=${timer%.timer}
grep -qx 'OnCalendar=\*-\*-\* 03:00:00' "$units/$timer" || fail "timer: $(cat "$units/$timer")"
grep -qx 'OnCalendar=\*-\*-\* 15:00:00' "$units/$timer" || fail "timer: $(cat "$units/$timer")"
grep -qF "ExecStart=\"/usr/bin/vintalo_router\" --headless \"now!\" --script \"$home/.config/vintalo/vintalo_router.txt\"" \
    "$units/$name.service" || fail "service: $(cat "$units/$name.service")"
grep -qx 'Environment="DEVICE=192.0.2.7"' "$units/$name.service.d/device.conf" ||
    fail "device drop-in: $(cat "$units/$name.service.d/device.conf")"
grep -qx 'RandomizedDelaySec=15min' "$units/$name.timer.d/spread.conf" || fail "spread drop-in"
[ "$(stat -c '%U %a' "$home/.config/vintalo/vintalo_router.txt")" = "$user 600" ] ||
    fail "script: $(stat -c '%U %a' "$home/.config/vintalo/vintalo_router.txt")"
[ "$(stat -c %U "$units/$timer")" = "$user" ] || fail "the units are not the user's"
[ -x /usr/bin/vintalo_router ] || fail "the package is not installed"

# systemd reads the units with their drop-ins as its user manager would.
verify_dir=$work/verify
mkdir -p "$verify_dir"
cp -r "$units/." "$verify_dir/"
(cd "$verify_dir" && SYSTEMD_LOG_LEVEL=warning systemd-analyze verify "$name.timer" "$name.service") \
    >"$work/verify.log" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify.log")"
! grep -v "^$" "$work/verify.log" | grep -v 'Failed to connect\|bus' | grep -q . ||
    fail "systemd-analyze verify said: $(cat "$work/verify.log")"

play >"$work/second.log" 2>&1 || fail "second run: $(cat "$work/second.log")"
grep -qE 'localhost +: ok=[0-9]+ +changed=0 ' "$work/second.log" ||
    fail "the second run changed something: $(grep -B3 'changed:' "$work/second.log" | head -n 40; tail -n 5 "$work/second.log")"
echo "ok"
