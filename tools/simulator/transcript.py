"""The transcript: everything the simulated router receives, one line an item."""

import datetime
import threading

CREDENTIALS_MARK = "[credentials, shown as received]"


def quoted(data):
    """Bytes as a double-quoted ASCII text with C-like escapes."""
    out = []
    for b in data:
        if b in (0x22, 0x5C):
            out.append("\\" + chr(b))
        elif 32 <= b < 127:
            out.append(chr(b))
        else:
            out.append({13: "\\r", 10: "\\n", 9: "\\t"}.get(b, "\\x%02x" % b))
    return '"' + "".join(out) + '"'


class Transcript:
    def __init__(self, stream):
        self._stream = stream
        self._lock = threading.Lock()

    def line(self, channel, text):
        now = datetime.datetime.now().strftime("%H:%M:%S.%f")[:-3]
        with self._lock:
            self._stream.write("%s %s %s\n" % (now, channel, text))
            self._stream.flush()


class Router:
    """What every face shares: the credentials, the transcript, the sessions."""

    def __init__(self, user, password, transcript):
        self.user = user
        self.password = password
        self.log = transcript.line
        self.sessions = set()
        self.login_tokens = set()       # handed out by the token login page, used once
        self.url_sessions = {}          # stok -> the CSRF token of its JSON endpoint
        self.open_sockets = set()
        self.lock = threading.Lock()
