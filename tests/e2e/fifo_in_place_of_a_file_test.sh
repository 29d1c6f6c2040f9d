# A FIFO that no one writes to, planted where the program reads a file (the secrets
# file, the kept schedules, the script): each is refused at once with the file named;
# nothing waits for a writer.
source "$(dirname "$0")/lib.sh"
# The file store in the test's own folder, never a keyring of the desktop running the test.
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$work/config/vintalo"

# Runs the program headless with a time limit far above what the answer takes.
run() {
    local status=0
    headless timeout 20 "$work/vintalo_router" "$@" >"$work/out" 2>&1 || status=$?
    [ "$status" != 124 ] || fail "hung: vintalo_router $*"
    return "$status"
}

secrets=$work/config/vintalo/secrets
mkfifo "$secrets"
status=0
printf 'x\n' | run --secret router || status=$?
[ "$status" != 0 ] || fail "--secret stored into a FIFO: $(cat "$work/out")"
grep -qF "$secrets is not a regular file" "$work/out" || fail "--secret: $(cat "$work/out")"

printf 'exec /bin/true ${secret:router}\n' >"$work/vintalo_router.txt"
run 'now!' || true
grep -qF "$secrets is not a regular file" "$log_file" || fail "run: $(cat "$log_file")"
rm "$secrets"

mkfifo "$work/config/vintalo/vintalo.conf"
run --status || true
grep -qF "schedule: none kept ($work/config/vintalo/vintalo.conf is not a regular file)" "$work/out" ||
    fail "--status: $(cat "$work/out")"

mkfifo "$work/fifo.txt"
status=0
run 'now!' --script "$work/fifo.txt" || status=$?
[ "$status" != 0 ] || fail "a FIFO ran as a script: $(cat "$work/out")"
echo "ok"
