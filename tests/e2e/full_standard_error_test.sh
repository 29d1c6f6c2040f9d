# A standard error that nobody drains (a launcher that never reads its pipe) holds up
# neither the headless program nor the desktop: 4,000 quick lines run to their end, and
# the log file has them all.
source "$(dirname "$0")/lib.sh"

mkfifo "$work/stderr.fifo"
# Held open for reading, never read: the pipe fills up after 64 KiB.
exec 3<>"$work/stderr.fifo"
for _ in $(seq 4000); do echo "pausa -1"; done >"$work/vintalo_router.txt"

for front in headless desktop; do
    rm -f "$log_file"
    code=0
    if [ "$front" = headless ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout -s KILL 60 \
            "$work/vintalo_router" 'now!' 2>"$work/stderr.fifo" || code=$?
    else
        QT_QPA_PLATFORM=offscreen timeout -s KILL 60 "$work/vintalo_router" 'now!' \
            2>"$work/stderr.fifo" || code=$?
    fi
    [ "$code" = 0 ] || fail "$front: exit status $code (137: it hung)"
    grep -q "started: .*$front" "$log_file" || fail "$front: not $front: $(head -n 1 "$log_file")"
    grep -q 'line 4000: pausa "-1"' "$log_file" || fail "$front: not every line in the log file"
    grep -q 'run completed' "$log_file" || fail "$front: no end of the run in the log file"
done
echo "ok"
