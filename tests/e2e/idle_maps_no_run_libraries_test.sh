# A program waiting for its next run, headless or on the desktop, has mapped none of the
# libraries only a run needs (libcurl and the TLS and LDAP libraries under it, libssh,
# libsecret with GIO, OpenSSL's libcrypto): they cost several megabytes of memory for
# nothing. A run opens those it uses when it first uses them.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/tray_lib.sh"
need_display

run_libraries='lib(curl|ssh|secret-1|crypto|ssl|gnutls|ldap|gio-2\.0|gobject-2\.0)\.so'

# Maps of process $1 that are run libraries, one file a line.
run_libraries_of() {
    grep -Eo "[^ /]*$run_libraries[^ ]*" "/proc/$1/maps" | sort -u || true
}

# A schedule entry two hours away: never due while the test looks.
later=$(date -d '+2 hours' +%H:%M)
printf 'exec true\n' >"$work/vintalo_router.txt"

start_notification_area
for front in headless desktop; do
    if [ $front = headless ]; then
        # Not through headless(): $! must be the program itself.
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
            "$work/vintalo_router" --headless "$later" 2>"$work/err" &
    else
        "$work/vintalo_router" "$later" 2>"$work/err" &
    fi
    pid=$!
    wait_for "grep -q 'started: schedule' '$log_file' 2>/dev/null" 10 ||
        fail "$front: no start: $(cat "$work/err")"
    # The start and its first ticks have passed.
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "$front ended: $(cat "$work/err")"
    loaded=$(run_libraries_of "$pid")
    [ -z "$loaded" ] || fail "$front program at rest has mapped: $loaded"
    kill "$pid"
    wait "$pid" || true
    pid=
    : >"$log_file"
done

# A run that fetches a page opens libcurl (and OpenSSL's libcrypto under it), and nothing
# of SSH.
mkdir -p "$work/site" && printf 'estado: ligado\n' >"$work/site/index.html"
timeout 100 python3 -m http.server --bind 127.0.0.47 8047 --directory "$work/site" \
    >"$work/server.log" 2>&1 &
router_pid=$!
wait_for "grep -q 'Serving HTTP' '$work/server.log'" 5 || fail "the web server did not start"
cat >"$work/vintalo_router.txt" <<SCRIPT
httpget http://127.0.0.47:8047/index.html
capturar estado estado: (\\w+)
exec touch $work/fetched_\${estado}
pausa 5
SCRIPT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$work/vintalo_router" --headless 'now!' 2>"$work/err" &
pid=$!
wait_for "[ -e '$work/fetched_ligado' ]" 10 || fail "the run did not fetch: $(cat "$log_file")"
loaded=$(run_libraries_of "$pid")
grep -q '^libcurl\.so' <<<"$loaded" || fail "libcurl not mapped during the run: $loaded"
grep -q '^libcrypto\.so' <<<"$loaded" || fail "libcrypto not mapped during the run: $loaded"
grep -q '^libssh\.so' <<<"$loaded" && fail "libssh mapped by a run without SSH: $loaded"
kill "$pid"
wait "$pid" || true
pid=
echo "ok"
