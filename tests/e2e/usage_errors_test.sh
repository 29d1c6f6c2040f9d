# "-h" prints the help, and a word that begins like an option but names none ends the
# program with 64 at once, rather than becoming its schedule text (headless, "-h" found no
# script and ended with 66; "--headles now!" waited for ever on a schedule that never
# comes due). So does a line whose options ask for two different things, which did one
# of them and ignored the other.
source "$(dirname "$0")/lib.sh"

printf 'pausa 0\n' >"$work/vintalo_router.txt"
# expected code | arguments | a text on standard output or error
cases=(
    "0|-h|Usage: vintalo_router"
    "0|now! -h|Usage: vintalo_router"
    "64|--headles now!|vintalo_router: unknown option --headles"
    "64|--verbose|vintalo_router: unknown option --verbose"
    "64|now! -x|vintalo_router: unknown option -x"
    "64|--check --verbose|vintalo_router: unknown option --verbose"
    "64|--headless=1 now!|Try 'vintalo_router --help'."
    # A line that asks for two things did only one of them: refused, naming both.
    "64|--timer 03:00 --autostart off|vintalo_router: --timer and --autostart cannot be used together"
    "64|--check --status|vintalo_router: --check and --status cannot be used together"
    "64|--history --secret x|vintalo_router: --history and --secret cannot be used together"
    "64|--history abc|vintalo_router: --history takes a number of runs from 1 up, not \"abc\""
    "64|--autostart 03:00 --autostart off|vintalo_router: --autostart is given twice"
    "0|--history --headless|No runs recorded."
    "0|--outages --since 2026-12-01 --csv --script $work/vintalo_router.txt|start,end,state"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r expected args text <<<"$entry"
    code=0
    # shellcheck disable=SC2086
    headless timeout 10 "$work/vintalo_router" $args >"$work/out" 2>&1 || code=$?
    [ "$code" = "$expected" ] || fail "'$args' ended with $code, not $expected: $(cat "$work/out")"
    grep -qF -- "$text" "$work/out" || fail "'$args': no '$text' in: $(cat "$work/out")"
done
[ ! -e "$log_file" ] || fail "a usage error started a run log: $(cat "$log_file")"
[ ! -e "$work/config/autostart" ] || fail "a refused line wrote: $(ls -R "$work/config/autostart")"
[ ! -e "$work/config/systemd" ] || fail "a refused line wrote: $(ls -R "$work/config/systemd")"
echo "ok"
