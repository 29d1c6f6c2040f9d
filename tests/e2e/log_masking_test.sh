# A script that sends passwords every way a script can: none reaches standard error or
# the log file, while the ordinary texts around them do. The console is a shell peer on
# 127.0.0.4:23 (binding port 23 needs root); the web server is a refused port.
source "$(dirname "$0")/lib.sh"
needs_root

cat >"$work/console.sh" <<'PEER'
printf 'login: '
IFS= read -r line; printf '%s\n' "$line" >>"$1"
printf 'Password: '
IFS= read -r line; printf '%s\n' "$line" >>"$1"
printf 'router> '
IFS= read -r line; printf '%s\n' "$line" >>"$1"
printf 'Kennwort: '
IFS= read -r line; printf '%s\n' "$line" >>"$1"
printf 'router> '
IFS= read -r line; printf '%s\n' "$line" >>"$1"
PEER

cat >"$work/vintalo_router.txt" <<'SCRIPT'
httpuser admin
httppass Segredo-Um
httpget http://admin:Segredo-Dois@127.0.0.4:9/
postvar password=Segredo-Tres
httppost http://127.0.0.4:9/login
conectar 127.0.0.4
esperar login:
enviar admin-visivel
esperar assword:
enviar Segredo-Quatro
esperar router>
enviar reconnect-visivel
pausa 1
enviar Segredo-Cinco
esperar router>
enviar fim-visivel
disconectar
postvar loginPwd=Segredo-Seis
postvar wpa_psk=Segredo-Sete
httppost http://127.0.0.4:9/?user=admin&password=Segredo-Oito
httpget http://admin:Segredo Nove@127.0.0.4:9/
httpget http:/admin:Segredo-Dez@127.0.0.4:9/
exec true --password=Segredo-Onze -u admin:Segredo-Doze
exec true sshpass -p Segredo-Treze
SCRIPT

timeout 60 socat TCP-LISTEN:23,bind=127.0.0.4,reuseaddr SYSTEM:"bash $work/console.sh $work/received" &
router_pid=$!
wait_for "ss -ltn | grep -q '127.0.0.4:23 '" 5 || fail "the console did not start"

code=0
headless timeout 60 "$work/vintalo_router" 'now!' 2>"$work/stderr" || code=$?
[ "$code" = 1 ] || fail "exit status $code (the HTTP requests fail): $(cat "$work/stderr")"
for sent in Segredo-Quatro Segredo-Cinco; do
    grep -q "$sent" "$work/received" || fail "$sent was not sent"
done

# secret | masked form expected in the log
while IFS='|' read -r secret masked; do
    for file in "$work/stderr" "$log_file"; do
        ! grep -q "$secret" "$file" || fail "$secret in $file: $(grep "$secret" "$file")"
        grep -qF "$masked" "$file" || fail "no '$masked' in $file: $(cat "$file")"
    done
done <<'TABLE'
Segredo-Um|line 2: httppass "****"
Segredo-Dois|line 3: httpget "http://admin:****@127.0.0.4:9/"
Segredo-Tres|line 4: postvar "password=****"
Segredo-Quatro|line 10: enviar "****"
Segredo-Cinco|line 14: enviar "****"
Segredo-Seis|line 18: postvar "loginPwd=****"
Segredo-Sete|line 19: postvar "wpa_psk=****"
Segredo-Oito|line 20: httppost "http://127.0.0.4:9/?user=admin&password=****"
Segredo Nove|line 21: httpget "http://admin:****@127.0.0.4:9/"
Segredo-Dez|line 22: httpget "http:/admin:****@127.0.0.4:9/"
Segredo-Onze|line 23: exec "true --password=**** -u admin:****"
Segredo-Doze|line 23: exec "true --password=**** -u admin:****"
Segredo-Treze|line 24: exec "true sshpass -p ****"
admin-visivel-none|line 8: enviar "admin-visivel"
reconnect-visivel-none|line 12: enviar "reconnect-visivel"
fim-visivel-none|line 16: enviar "fim-visivel"
TABLE
echo "ok"
