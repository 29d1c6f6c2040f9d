# --check lists the example script and the schedule's next due times without touching
# the network; the script is found beside the program, else in the user's configuration.
source "$(dirname "$0")/lib.sh"

example_script_for 127.0.0.1
chmod 600 "$work/vintalo_router.txt"
out=$(headless timeout 10 "$work/vintalo_router" --check '07:45;now') || fail "exit status $?: $out"
for line in "script: $work/vintalo_router.txt" '  line 13: conectar "127.0.0.1"' \
    '  line 39: httppass "****"' '  line 21: disconectar' '"07:45": next due '; do
    grep -qF "$line" <<<"$out" || fail "no '$line' in: $out"
done
[ ! -e "$log_file" ] || fail "--check wrote a run log"

# The example as it is installed names a placeholder address, which --check points out.
install -m 600 "$(dirname "$0")/../../examples/vintalo_router.txt" "$work/vintalo_router.txt"
code=0
out=$(headless "$work/vintalo_router" --check '07:45') || code=$?
[ "$code" = 1 ] || fail "the example unchanged ended with $code: $out"
for line in 13 40 43 46; do
    grep -qF "line $line: 192.0.2.1 is an example address" <<<"$out" || fail "no line $line: $out"
done
example_script_for 127.0.0.1
chmod 600 "$work/vintalo_router.txt"

mkdir -p "$work/config/vintalo"
mv "$work/vintalo_router.txt" "$work/config/vintalo/vintalo_router.txt"
out=$(headless "$work/vintalo_router" --check) || fail "exit status $?: $out"
grep -qF "script: $work/config/vintalo/vintalo_router.txt" <<<"$out" || fail "not the configured script: $out"

rm "$work/config/vintalo/vintalo_router.txt"
code=0
out=$(headless "$work/vintalo_router" --check '03:00') || code=$?
[ "$code" = 66 ] || fail "no script ended with $code: $out"
grep -qF "script: $work/vintalo_router.txt: no such file, nor in the configuration folder at $work/config/vintalo/vintalo_router.txt" <<<"$out" ||
    fail "$out"

printf ' conectar 127.0.0.1\nesprar x\n' >"$work/vintalo_router.txt"
code=0
out=$(headless "$work/vintalo_router" --check) || code=$?
[ "$code" = 1 ] || fail "mistakes ended with $code: $out"
grep -qF 'line 2: "esprar" is one letter away from "esperar"' <<<"$out" || fail "$out"
echo "ok"
