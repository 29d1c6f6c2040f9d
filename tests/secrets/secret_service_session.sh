# Runs the Secret Service tests of $1 (the common tests' program) in D-Bus sessions of their
# own, never the desktop's: one with gnome-keyring and an unlocked keyring in a fresh home,
# one with no service at all, where a test plays a service that never answers. Skipped (77)
# where dbus-run-session or gnome-keyring-daemon is missing.
set -euo pipefail
program=$1
for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: no $tool"
        exit 77
    fi
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home
unset DISPLAY WAYLAND_DISPLAY
# Under LeakSanitizer: whole stacks, so that the GLib suppression in tests/lsan.supp can
# see the library that leaks (GLib is built without frame pointers).
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0
fi

# The keyring may take its name on the bus a moment after it has started.
VINTALO_TEST_SECRET_SERVICE=1 dbus-run-session -- bash -c '
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true" && break
        sleep 0.1
    done
    exec "$0" --gtest_filter="SecretServiceStore.*"' "$program"

VINTALO_TEST_SILENT_SECRET_SERVICE=1 dbus-run-session -- \
    "$program" --gtest_filter="SilentSecretService.*"
