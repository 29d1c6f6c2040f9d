# --report writes one HTML page that a real browser (headless Chromium) draws with its
# timeline: the picture is not empty (its screenshot has the pixels of the outages' colour
# and of the hours up) and the text fits (the page is no wider than the window, also a
# narrow one, whatever long texts the records hold). A file that cannot be written is
# refused with 2, and the file is made with the user's umask.
source "$(dirname "$0")/lib.sh"

browser=$(command -v chromium || true)
[ -n "$browser" ] || fail "no chromium: scripts/setup installs it"

export TZ=XST-1  # one hour east of UTC, no summer time
mkdir -p -m 700 "$work/state/vintalo"
now_ms=$(($(date +%s) * 1000))
# Local midnight of today, and the day four days before, for --since.
midnight_ms=$((now_ms - (now_ms + 3600000) % 86400000))
since=$(date -d "@$(((midnight_ms - 4 * 86400000) / 1000))" +%Y-%m-%d)

# Outages of the last days, one across midnight and one whose end nobody saw; runs with
# texts a careless device could leave: markup, and a word far longer than any window.
python3 - "$midnight_ms" >"$work/state/vintalo/records.jsonl" <<'PY'
import json, sys
midnight = int(sys.argv[1])
hour = 3600000
def line(**fields):
    fields.setdefault("boot", "b")
    print(json.dumps(fields))
long_word = "x" * 600
outages = [
    ("o1", midnight - 3 * 24 * hour + 10 * hour, midnight - 3 * 24 * hour + 14 * hour),
    ("o2", midnight - 2 * 24 * hour - 1 * hour, midnight - 2 * 24 * hour + 2 * hour),
]
for name, start, end in outages:
    line(kind="outage-start", outage=name, atMs=start, pid=0, pidStart=0,
         probes=[{"probe": "http://192.168.1.1/" + long_word, "error": "<b>timeout</b>"}])
    line(kind="run-start", run="r" + name, atMs=start + 60000, pid=0, pidStart=0,
         script="/home/ana/" + long_word + ".txt", trigger="watch")
    line(kind="run-end", run="r" + name, atMs=start + 80000, outcome="ended-early", line=2,
         command="conectar", durationMs=20000,
         error="<script>alert(1)</script> refused " + long_word)
    line(kind="outage-run", outage=name, run="r" + name, runStartMs=start + 60000, recovered=True)
    line(kind="outage-end", outage=name, atMs=end, probes=[])
line(kind="outage-start", outage="o3", atMs=midnight - 24 * hour + 5 * hour, pid=0, pidStart=0,
     probes=[])
PY

umask 027
out=$(headless "$work/vintalo_router" --report "$work/report.html" --since "$since") ||
    fail "exit status $?: $out"
grep -qF "report written to $work/report.html: 3 outages, availability " <<<"$out" || fail "$out"
[ "$(stat -c %a "$work/report.html")" = 640 ] || fail "mode $(stat -c %a "$work/report.html")"
umask 022
# Self-contained: no element loads anything (recorded texts are text: no "<" in them).
if grep -Eq '<(script|img|link|iframe|object|embed)|<[^>]* (src|href)=|url\(' "$work/report.html"; then
    fail "the report reaches outside: $(grep -Eo '<[^>]* (src|href)=[^>]*' "$work/report.html" | head -3)"
fi

chrome() {
    timeout 90 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
        --disable-extensions --disable-background-networking --disable-dev-shm-usage \
        --user-data-dir="$work/chromium" --hide-scrollbars "$@" 2>>"$work/chromium.log"
}

# The picture: a screenshot with the outages' grey (no cause recorded) and the hours up.
chrome --window-size=1024,1800 --screenshot="$work/shot.png" "file://$work/report.html" ||
    fail "chromium made no screenshot: $(tail -5 "$work/chromium.log")"
python3 - "$work/shot.png" <<'PY' || fail "the screenshot lacks the timeline's colours"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
at, idat = 8, b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    at += 12 + length
assert depth == 8 and colour in (2, 6), (depth, colour)
channels = 3 if colour == 2 else 4
raw = zlib.decompress(idat)
stride = width * channels
rows, previous, at = [], bytearray(stride), 0
for _ in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        corner = previous[i - channels] if i >= channels else 0
        if kind == 1:
            line[i] = (line[i] + left) & 255
        elif kind == 2:
            line[i] = (line[i] + up) & 255
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
    rows.append(line)
    previous = line
def count(hex_colour):
    want = bytes.fromhex(hex_colour)
    found = 0
    for line in rows:
        for x in range(0, stride, channels):
            if all(abs(line[x + c] - want[c]) <= 2 for c in range(3)):
                found += 1
    return found
down, up = count("5f6368"), count("cfe8d4")
print("outage pixels", down, "up pixels", up)
# Four hours and three hours of bands about 750 pixels wide, at least 12 high.
assert down > 2000, down
assert up > 20000, up
PY

# The text fits: the same page, with a script that writes its width beside the window's.
sed 's|</body>|<script>document.body.setAttribute("data-fit", document.documentElement.scrollWidth + " " + window.innerWidth);</script></body>|' \
    "$work/report.html" >"$work/measured.html"
# 500 pixels is the narrowest window headless Chromium makes.
for size in 1024,768 500,800; do
    dom=$(chrome --window-size=$size --dump-dom "file://$work/measured.html") ||
        fail "chromium read no page: $(tail -5 "$work/chromium.log")"
    fit=$(grep -o 'data-fit="[0-9]* [0-9]*"' <<<"$dom" | tr -dc '0-9 ') ||
        fail "the page did not measure itself at $size"
    read -r page window <<<"$fit"
    [ "$window" -gt 0 ] && [ "$page" -le "$window" ] ||
        fail "at $size the page is $page pixels wide in a window of $window"
    # The recorded markup arrived as text.
    grep -qF '&lt;script&gt;alert(1)&lt;/script&gt; refused' <<<"$dom" || fail "the error's text is gone"
done

# A folder that does not exist, or the name of one, is refused before anything is read.
for target in "$work/missing/report.html" "$work"; do
    code=0
    out=$(headless "$work/vintalo_router" --report "$target" 2>&1) || code=$?
    [ "$code" = 2 ] || fail "--report $target ended with $code: $out"
    grep -qF "vintalo_router: cannot write the report: " <<<"$out" || fail "$out"
done
code=0
out=$(headless "$work/vintalo_router" --report 2>&1) || code=$?
[ "$code" = 64 ] || fail "--report without a file ended with $code: $out"
echo "ok"
