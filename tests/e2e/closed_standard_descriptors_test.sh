# Started with standard input, output and error closed, the program does not let the log
# file or a connection take their numbers: each line is in the log file once, and a
# started program finds /dev/null there.
source "$(dirname "$0")/lib.sh"

printf 'exec sh -c "ls -l /proc/self/fd >%s/fds.tmp; mv %s/fds.tmp %s/fds"\n' \
    "$work" "$work" "$work" >"$work/vintalo_router.txt"
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout -s KILL 20 \
    "$work/vintalo_router" 'now!' <&- >&- 2>&- || code=$?
[ "$code" = 0 ] || fail "exit status $code"
wait_for "[ -e '$work/fds' ]" 10 || fail "the started program listed nothing"
for fd in 0 2; do
    grep -qE " $fd -> /dev/null$" "$work/fds" || fail "fd $fd of the started program: $(cat "$work/fds")"
done
[ "$(grep -c 'run started' "$log_file")" = 1 ] || fail "the log file: $(cat "$log_file")"
grep -q 'run completed' "$log_file" || fail "no end of the run in: $(cat "$log_file")"
echo "ok"
