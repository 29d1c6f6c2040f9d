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

# Read whole first: grep -q leaves at its match, and the program writing the rest of the
# text into a closed pipe would fail the pipeline.
help=$("$program" --help)
grep -qF /usr/share/doc/vintalo/vintalo_router.txt <<<"$help" || fail "--help names no example"

# No script anywhere: headless, the log names where the user is to put it first, then
# where else it looked and the example, in one language.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --headless 'now!' 2>"$work/none.log" || status=$?
[ $status = 66 ] || fail "no script: exit status $status"
grep -qF "no script file at $XDG_CONFIG_HOME/vintalo/vintalo_router.txt, nor beside the program at $root/usr/bin/vintalo_router.txt; start from the example $root/usr/share/doc/vintalo/vintalo_router.txt" \
    "$work/none.log" || fail "not named so: $(cat "$work/none.log")"
! grep -q "Também" "$work/none.log" || fail "two languages: $(cat "$work/none.log")"
status=0
"$program" --check >"$work/check" 2>&1 || status=$?
[ $status = 66 ] || fail "--check without a script: exit status $status"
grep -qF "script: $XDG_CONFIG_HOME/vintalo/vintalo_router.txt: no such file" "$work/check" ||
    fail "--check without a script: $(cat "$work/check")"

# The example names the simulated router of the sources, which the package does not ship:
# it says so where it names it.
example=$root/usr/share/doc/vintalo/vintalo_router.txt
for named in $(grep -o 'tools/[A-Za-z0-9_.]*' "$example" | sort -u); do
    [ -z "$(find "$root" -path "*/$named")" ] || continue
    grep -B2 -F "$named" "$example" | grep -q "que o pacote não" ||
        fail "the example points at $named, which the package does not ship"
done

# The example script, put where an installed program looks for it: --check points out
# its placeholder address, and passes once the router's own is in its place.
mkdir -p "$XDG_CONFIG_HOME/vintalo"
install -m 600 "$root/usr/share/doc/vintalo/vintalo_router.txt" "$XDG_CONFIG_HOME/vintalo/"
status=0
"$program" --check '03:00' >"$work/check" 2>&1 || status=$?
[ $status = 1 ] || fail "--check of the example: exit status $status: $(cat "$work/check")"
grep -qF "$XDG_CONFIG_HOME/vintalo/vintalo_router.txt" "$work/check" || fail "--check: no path"
grep -qF "line 13: 192.0.2.1 is an example address" "$work/check" ||
    fail "--check: the placeholder not named: $(cat "$work/check")"
sed -i 's/192\.0\.2\.1/192.168.1.1/g' "$XDG_CONFIG_HOME/vintalo/vintalo_router.txt"
status=0
"$program" --check '03:00' >"$work/check" 2>&1 || status=$?
[ $status = 0 ] || fail "--check of the edited example: exit status $status: $(cat "$work/check")"

# The recipes lie beside the example; each, installed as the user's script with the
# secrets it names stored as its user would, passes --check.
recipes=$root/usr/share/doc/vintalo/routers
# The secrets go to the test's own file store, not to a desktop's keyring.
unset DBUS_SESSION_BUS_ADDRESS
[ -f "$recipes/tr064_reconnect.txt" ] || fail "no recipes in $recipes"
for recipe in "$recipes"/*.txt; do
    install -m 600 "$recipe" "$XDG_CONFIG_HOME/vintalo/vintalo_router.txt"
    for name in $(grep -o '\${secret:[^}]*}' "$recipe" | sed 's/^\${secret:\(.*\)}$/\1/' | sort -u); do
        echo "secret-of-$name" | "$program" --secret "$name" >"$work/secret" 2>&1 ||
            fail "--secret $name: $(cat "$work/secret")"
    done
    status=0
    "$program" --check '03:00' >"$work/check" 2>&1 || status=$?
    [ $status = 0 ] || fail "--check of $recipe: exit status $status: $(cat "$work/check")"
done

# A run on the offscreen platform goes through the desktop module of the package.
printf 'pausa 0\n' >"$XDG_CONFIG_HOME/vintalo/vintalo_router.txt"
status=0
QT_QPA_PLATFORM=offscreen "$program" 'now!' 2>"$work/desktop.log" || status=$?
[ $status = 0 ] || fail "desktop run: exit status $status: $(cat "$work/desktop.log")"
grep -q "started: .*, desktop$" "$work/desktop.log" || fail "not the desktop: $(cat "$work/desktop.log")"

desktop-file-validate "$root/usr/share/applications/vintalo.desktop" ||
    fail "desktop entry not valid"
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x$size/apps/vintalo.png
    file "$png" | grep -qF "PNG image data, $size x $size" || fail "no $size icon: $(file "$png")"
done
# Drawn as shapes, not as one square a pixel of a 16 x 16 grid.
svg=$root/usr/share/icons/hicolor/scalable/apps/vintalo.svg
[ "$(grep -c "<rect" "$svg")" -lt 16 ] && ! grep -q crispEdges "$svg" && grep -q "<circle" "$svg" ||
    fail "the scalable icon is a pixel grid: $(head -c 400 "$svg")"
MANWIDTH=80 man -l "$root/usr/share/man/man1/vintalo_router.1.gz" >"$work/man" 2>"$work/man.err"
[ ! -s "$work/man.err" ] || fail "man page warnings: $(cat "$work/man.err")"
for heading in SYNOPSIS SCHEDULE SCRIPT OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    grep -q "^$heading" "$work/man" || fail "man page without $heading"
done
grep -q "loginctl enable-linger" "$work/man" || fail "man page without the linger note"

unit=$root/usr/lib/systemd/user/vintalo.service
grep -q "^ExecStart=/usr/bin/vintalo_router --headless " "$unit" || fail "unit: $(cat "$unit")"
# A usage error, a missing script or the desktop program running the same script is not
# mended by starting again every 30 s.
grep -qx "RestartPreventExitStatus=64 66 75" "$unit" || fail "unit restarts for ever: $(cat "$unit")"
! grep -q "^After=network-online.target" "$unit" || fail "unit orders after a system target"
if command -v systemd-analyze >/dev/null; then
    sed "s#/usr/bin/vintalo_router#$program#" "$unit" >"$work/vintalo.service"
    systemd-analyze verify --user --man=no "$work/vintalo.service" ||
        fail "the user service does not verify"
fi

"$program" --autostart '07:45;now*' >"$work/autostart"
entry=$XDG_CONFIG_HOME/autostart/vintalo.desktop
grep -qxF "Exec=\"$program\" \"07:45;now*\"" "$entry" || fail "autostart entry: $(cat "$entry")"
# Once the program is removed, a desktop passes the entry by instead of failing at login.
grep -qxF "TryExec=$program" "$entry" || fail "autostart entry without TryExec: $(cat "$entry")"
desktop-file-validate "$entry" || fail "autostart entry not valid"
"$program" --autostart off >"$work/autostart"
[ ! -e "$entry" ] || fail "autostart entry left behind"
status=0
"$program" --autostart banana >"$work/autostart" 2>&1 || status=$?
[ $status = 64 ] && [ ! -e "$entry" ] || fail "--autostart banana: $status: $(cat "$work/autostart")"
echo "ok"
