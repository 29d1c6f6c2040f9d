#!/usr/bin/env bash
# Checks the Debian package as a user gets it: unpacked into a temporary root, the
# program runs from there, finds its script in the configuration folder, loads its
# desktop module, and the desktop entry, man page, user service and autostart entry
# are valid.
#     bash tests/package/package_test.sh vintalo_VERSION_ARCH.deb
set -euo pipefail

deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/vintalo_router
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work
export HOME=$work/home
mkdir -p "$HOME"

version=$(dpkg-deb -f "$deb" Version)
[ "$("$program" --version)" = "vintalo_router $version" ] || fail "--version: $("$program" --version)"

# No script anywhere: headless, the log names where it is looked for and the example.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --headless 'now!' 2>"$work/none.log" || status=$?
[ $status = 66 ] || fail "no script: exit status $status"
grep -qF "$XDG_CONFIG_HOME/vintalo/" "$work/none.log" || fail "no folder named: $(cat "$work/none.log")"
grep -qF "$root/usr/share/doc/vintalo/" "$work/none.log" || fail "no example named: $(cat "$work/none.log")"

# The example script, put where an installed program looks for it.
mkdir -p "$XDG_CONFIG_HOME/vintalo"
install -m 600 "$root/usr/share/doc/vintalo/vintalo_router.txt" "$XDG_CONFIG_HOME/vintalo/"
status=0
"$program" --check '03:00' >"$work/check" 2>&1 || status=$?
[ $status = 0 ] || fail "--check of the example: exit status $status: $(cat "$work/check")"
grep -qF "$XDG_CONFIG_HOME/vintalo/vintalo_router.txt" "$work/check" || fail "--check: no path"

# A run on the offscreen platform goes through the desktop module of the package.
printf 'pausa 0\n' >"$XDG_CONFIG_HOME/vintalo/vintalo_router.txt"
status=0
QT_QPA_PLATFORM=offscreen "$program" 'now!' 2>"$work/desktop.log" || status=$?
[ $status = 0 ] || fail "desktop run: exit status $status: $(cat "$work/desktop.log")"
grep -q "started: .*, desktop$" "$work/desktop.log" || fail "not the desktop: $(cat "$work/desktop.log")"

desktop-file-validate "$root/usr/share/applications/vintalo.desktop" ||
    fail "desktop entry not valid"
for size in 16x16 32x32 48x48 scalable; do
    ls "$root/usr/share/icons/hicolor/$size/apps/vintalo."* >/dev/null || fail "no $size icon"
done
MANWIDTH=80 man -l "$root/usr/share/man/man1/vintalo_router.1.gz" >"$work/man" 2>"$work/man.err"
[ ! -s "$work/man.err" ] || fail "man page warnings: $(cat "$work/man.err")"
for heading in SYNOPSIS SCHEDULE SCRIPT OPTIONS "EXIT STATUS" FILES EXAMPLES; do
    grep -q "^$heading" "$work/man" || fail "man page without $heading"
done

unit=$root/usr/lib/systemd/user/vintalo.service
grep -q "^ExecStart=/usr/bin/vintalo_router --headless " "$unit" || fail "unit: $(cat "$unit")"
if command -v systemd-analyze >/dev/null; then
    sed "s#/usr/bin/vintalo_router#$program#" "$unit" >"$work/vintalo.service"
    systemd-analyze verify --user --man=no "$work/vintalo.service" ||
        fail "the user service does not verify"
fi

"$program" --autostart '07:45;now*' >"$work/autostart"
entry=$XDG_CONFIG_HOME/autostart/vintalo.desktop
grep -qxF "Exec=\"$program\" \"07:45;now*\"" "$entry" || fail "autostart entry: $(cat "$entry")"
desktop-file-validate "$entry" || fail "autostart entry not valid"
"$program" --autostart off >"$work/autostart"
[ ! -e "$entry" ] || fail "autostart entry left behind"
echo "ok"
