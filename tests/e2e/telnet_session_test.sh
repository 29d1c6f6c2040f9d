# A script logs in to a telnet console on port 23 and ends the program by itself.
# The console is a small shell peer on 127.0.0.2:23 (binding port 23 needs root).
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root to listen on port 23"
    exit 0
fi

cat >"$work/console.sh" <<'PEER'
printf '\377\375\030Router\r\nlogin: '    # IAC DO TERMINAL-TYPE, then the prompt
IFS= read -r line; printf '%s\n' "$line" >>"$1"
printf 'Password: '
IFS= read -r line; printf '%s\n' "$line" >>"$1"
printf 'router> '
cat >>"$1"
PEER

cat >"$work/vintalo_router.txt" <<'SCRIPT'
conectar 127.0.0.2
esperar login:
enviar admin
esperar Password:
enviar segredo
esperar router>
enviar reconnect
disconectar
SCRIPT

socat TCP-LISTEN:23,bind=127.0.0.2,reuseaddr SYSTEM:"bash $work/console.sh $work/received" &
pid=$!
wait_for "ss -ltn | grep -q '127.0.0.2:23 '" 5 || fail "the console did not start"

start=$SECONDS
QT_QPA_PLATFORM=offscreen timeout 60 "$work/vintalo_router" 'now!' || fail "exit status $?"
wait_for '! kill -0 $pid 2>/dev/null' 5 || fail "the console stayed connected"

received=$(od -An -tu1 -v "$work/received" | tr -s ' \n' ' ')
case "$received" in
    *"255 251 24 "*) ;;
    *) fail "no WILL TERMINAL-TYPE in: $received" ;;
esac
LC_ALL=C grep -aq 'admin'$'\r''$' "$work/received" || fail "login not sent: $(cat -v "$work/received")"
LC_ALL=C grep -aq '^segredo'$'\r''$' "$work/received" || fail "password not sent: $(cat -v "$work/received")"
LC_ALL=C grep -aq '^reconnect'$'\r''$' "$work/received" || fail "command not sent: $(cat -v "$work/received")"
echo "ok: session of $((SECONDS - start)) s"
