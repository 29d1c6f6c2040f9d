#!/usr/bin/env python3
"""A home router on loopback, for trying Vintalo without a real one.

It offers a telnet console (login, password, a prompt and a "reconnect" command), the
same console over SSH (password or keyboard-interactive login, with paramiko, from the
python3-paramiko package; an interpreter without it hands over to Debian's /usr/bin/python3
when that has it), and a web interface (a page behind basic authentication, a login form that sets a session
cookie and redirects, and a "reconnect" action that needs the cookie), over http and,
when the "openssl" command is there to make a self-signed certificate at start, over
https too. Under /token/ the web interface logs in as today's routers do: the login page
hands out a one-time token in a hidden "csrf" field that the login POST must carry; the
login redirects to a URL that holds the session id (/token/;stok=SID/admin, as LuCI
does); a JSON endpoint (/token/;stok=SID/api/session) gives a CSRF token that the
reconnect endpoint (a POST of {"action": "reconnect"} as application/json to
/token/;stok=SID/api/reconnect) wants in an "X-CSRF-Token" header. On a port of its
own (49000 by default), a TR-064-like interface: /tr64desc.xml open to all, and SOAP
actions POSTed to /upnp/control/NAME behind HTTP Digest authentication (RFC 7616; the
challenges offer SHA-256, then MD5, with qop "auth"): a "SOAPAction" header naming
WANIPConnection:1#ForceTermination or WANPPPConnection:1#ForceTermination reconnects,
DeviceConfig:1#Reboot reboots. Everything it receives is written to standard output,
one line per item, with the time of day:

    HH:MM:SS.mmm CHANNEL TEXT

CHANNEL is "router", "telnet", "ssh", "http", "https" (the web interface on its https
port, with the same lines as "http") or "tr064" (the TR-064 port, with the same request
lines as "http"). Lines that tests may look for:

    router listening telnet ADDR:PORT http ADDR:PORT
    router listening https ADDR:PORT pin sha256//BASE64   (or: router https off: REASON)
    router listening ssh ADDR:PORT key SHA256:BASE64      (or: router ssh off: REASON)
    router listening tr064 ADDR:PORT digest SHA-256,MD5   (or: router tr064 off)
    https handshake failed from ADDR:PORT: REASON
    telnet recv IAC WILL TERMINAL-TYPE
    telnet recv IAC SB TERMINAL-TYPE IS "dumb" IAC SE
    telnet recv line "TEXT"
    telnet LOGIN ok (telnet) user "NAME"         (or LOGIN failed)
    telnet RECONNECT done (telnet)
    ssh open ADDR:PORT                          (and: ssh closed ADDR:PORT)
    ssh recv password "TEXT"                    (a password or keyboard-interactive answer)
    ssh LOGIN ok (ssh) user "NAME"              (or LOGIN failed)
    ssh recv line "TEXT"
    ssh RECONNECT done (ssh)
    http request METHOD PATH VERSION from ADDR:PORT
    http header NAME: VALUE
    http body (N bytes) "TEXT"
    http AUTH ok (http) user "NAME"             (basic authentication; or AUTH failed)
    http LOGIN ok (http) user "NAME", Set-Cookie session=TOKEN   (or LOGIN failed)
    http SESSION ok (http) session=TOKEN        (a request carried a valid cookie)
    http RECONNECT done (http)                  (or RECONNECT refused)
    http TOKEN PAGE csrf=TOKEN                  (the token login page was served)
    http TOKEN LOGIN ok (http) user "NAME", stok=SID   (or TOKEN LOGIN failed / refused: WHY)
    http TOKEN SESSION ok stok=SID, csrf_token=TOKEN   (the JSON endpoint answered)
    http RECONNECT done (http token)            (or RECONNECT refused (http token): WHY)
    http answer CODE [Location: URL]
    tr064 DIGEST ok user "NAME" algorithm ALGORITHM      (or DIGEST failed (tr064): WHY)
    tr064 RECONNECT done (tr064 SERVICE)        (SERVICE: WANIPConnection or WANPPPConnection)
    tr064 REBOOT done (tr064)
    router ending: time limit reached           (or ending: signal SIGTERM)

Received credentials are shown as they crossed the wire (these are test credentials of
a simulator), on lines that end with "[credentials, shown as received]".

The program ends by itself after --time-limit seconds, and on SIGTERM or SIGINT.
Port 0 picks a free port; the "listening" line tells which. The SSH host key is made
anew at each start; the "listening ssh" line gives its fingerprint, as ssh-keygen -l
prints it.
"""

import argparse
import base64
import datetime
import hashlib
import html
import http.cookies
import http.server
import ipaddress
import json
import logging
import os
import re
import secrets
import shutil
import signal
import socket
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import urllib.parse

CREDENTIALS_MARK = "[credentials, shown as received]"
PROMPT = b"router> "
DONE_TEXT = b"WAN reconnected"
DONE_LINE = DONE_TEXT + b".\r\n"

# Telnet codes.
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE = 1, 3, 24
TTYPE_IS, TTYPE_SEND = 0, 1
COMMAND_NAMES = {DONT: "DONT", DO: "DO", WONT: "WONT", WILL: "WILL", SB: "SB", SE: "SE",
                 239: "EOR", 241: "NOP", 242: "DM", 243: "BRK", 244: "IP", 245: "AO",
                 246: "AYT", 247: "EC", 248: "EL", 249: "GA", IAC: "IAC"}
OPTION_NAMES = {0: "BINARY", ECHO: "ECHO", SGA: "SUPPRESS-GO-AHEAD", 5: "STATUS",
                6: "TIMING-MARK", TTYPE: "TERMINAL-TYPE", 25: "END-OF-RECORD",
                31: "NAWS", 32: "TERMINAL-SPEED", 33: "TOGGLE-FLOW-CONTROL",
                34: "LINEMODE", 36: "OLD-ENVIRON", 37: "AUTHENTICATION",
                39: "NEW-ENVIRON"}


def option_name(code):
    return OPTION_NAMES.get(code, str(code))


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
    """What both consoles share: the credentials, the transcript, the sessions."""

    def __init__(self, user, password, transcript):
        self.user = user
        self.password = password
        self.log = transcript.line
        self.sessions = set()
        self.login_tokens = set()       # handed out by the token login page, used once
        self.url_sessions = {}          # stok -> the CSRF token of its JSON endpoint
        self.digest_nonces = {}         # nonce handed out -> the highest nonce count used
        self.digest_algorithms = ["SHA-256", "MD5"]   # offered in this order
        self.open_sockets = set()
        self.lock = threading.Lock()


# ---------------------------------------------------------------- telnet console

class TelnetSession(socketserver.BaseRequestHandler):
    def setup(self):
        self.router = self.server.router
        self.peer = "%s:%d" % self.client_address[:2]
        self.state = "login"            # login, password, shell, closed
        self.attempts = 0
        self.user = b""
        self.echo = False               # the client agreed to our WILL ECHO
        self.line = bytearray()
        self.after_cr = False
        self.parse_state = "data"       # data, iac, option, sb, sb_iac
        self.command = 0
        self.sb = bytearray()
        with self.router.lock:
            self.router.open_sockets.add(self.request)

    def finish(self):
        with self.router.lock:
            self.router.open_sockets.discard(self.request)

    def log(self, text):
        self.router.log("telnet", text)

    def send(self, data):
        try:
            self.request.sendall(data)
        except OSError:
            self.state = "closed"

    def handle(self):
        self.log("open " + self.peer)
        self.send(bytes([IAC, DO, TTYPE, IAC, WILL, ECHO, IAC, WILL, SGA]))
        self.send(b"\r\nVintalo simulated router\r\n\r\nlogin: ")
        while self.state != "closed":
            try:
                data = self.request.recv(4096)
            except OSError:
                data = b""
            if not data:
                break
            self.receive(data)
        self.log("closed " + self.peer)

    def receive(self, data):
        for b in data:
            st = self.parse_state
            if st == "data":
                if b == IAC:
                    self.parse_state = "iac"
                else:
                    self.data_byte(b)
            elif st == "iac":
                self.parse_state = "data"
                if b in (WILL, WONT, DO, DONT):
                    self.command, self.parse_state = b, "option"
                elif b == SB:
                    self.sb, self.parse_state = bytearray(), "sb"
                elif b == IAC:
                    self.data_byte(IAC)
                else:
                    self.log("recv IAC " + COMMAND_NAMES.get(b, str(b)))
            elif st == "option":
                self.parse_state = "data"
                self.negotiation(self.command, b)
            elif st == "sb":
                if b == IAC:
                    self.parse_state = "sb_iac"
                else:
                    self.sb.append(b)
            elif st == "sb_iac":
                if b == SE:
                    self.parse_state = "data"
                    self.subnegotiation(bytes(self.sb))
                else:
                    self.sb.append(b)   # IAC IAC inside is one 255
                    self.parse_state = "sb"
            if self.state == "closed":
                return

    def negotiation(self, command, option):
        self.log("recv IAC %s %s" % (COMMAND_NAMES[command], option_name(option)))
        # Only answers to our own requests arrive here from a well-behaved client; we
        # never acknowledge them again, so no negotiation loop can start.
        if command == WILL and option == TTYPE:
            self.send(bytes([IAC, SB, TTYPE, TTYPE_SEND, IAC, SE]))
        elif option == ECHO and command in (DO, DONT):
            self.echo = command == DO

    def subnegotiation(self, sb):
        if len(sb) >= 2 and sb[0] == TTYPE and sb[1] == TTYPE_IS:
            self.log("recv IAC SB TERMINAL-TYPE IS %s IAC SE" % quoted(sb[2:]))
        else:
            option = option_name(sb[0]) if sb else ""
            rest = " ".join(str(b) for b in sb[1:])
            self.log("recv IAC SB %s %s IAC SE" % (option, rest))

    def data_byte(self, b):
        # A line ends at CR LF, CR NUL, a lone CR or a lone LF.
        if self.after_cr:
            self.after_cr = False
            if b in (10, 0):
                return
        if b == 13:
            self.after_cr = True
        elif b != 10:
            self.line.append(b)
            return
        line, self.line = bytes(self.line), bytearray()
        self.handle_line(line)

    def handle_line(self, line):
        if self.state == "password":
            self.log("recv line %s %s" % (quoted(line), CREDENTIALS_MARK))
            self.send(b"\r\n")
            self.check_password(line)
            return
        self.log("recv line " + quoted(line))
        if self.echo:
            self.send(line + b"\r\n")
        if self.state == "login":
            self.user = line
            self.send(b"Password: ")
            self.state = "password"
        elif self.state == "shell":
            self.shell_command(line.strip().lower())

    def check_password(self, password):
        router = self.router
        name = quoted(self.user)
        if self.user == router.user.encode() and password == router.password.encode():
            self.log("LOGIN ok (telnet) user " + name)
            self.send(b"Welcome, " + self.user + b". Type \"help\" for the commands.\r\n"
                      + PROMPT)
            self.state = "shell"
            return
        self.log("LOGIN failed (telnet) user " + name)
        self.attempts += 1
        if self.attempts >= 3:
            self.send(b"Login incorrect. Too many attempts.\r\n")
            self.state = "closed"
        else:
            self.send(b"Login incorrect.\r\n\r\nlogin: ")
            self.state = "login"

    def shell_command(self, command):
        if command == b"reconnect":
            self.send(b"Reconnecting WAN...\r\n")
            self.log("RECONNECT done (telnet)")
            self.send(DONE_LINE + PROMPT)
        elif command in (b"exit", b"quit", b"logout"):
            self.send(b"Bye.\r\n")
            self.state = "closed"
        elif command == b"help":
            self.send(b"Commands: reconnect, help, exit\r\n" + PROMPT)
        elif command:
            self.send(b"Unknown command: " + command + b"\r\n" + PROMPT)
        else:
            self.send(PROMPT)


class TelnetServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


# ---------------------------------------------------------------- SSH console

def load_paramiko():
    """The paramiko module, or None. An interpreter without it (a python3 of one's own)
    hands the program over to Debian's, where python3-paramiko installs it."""
    try:
        import paramiko
    except ImportError:
        system = "/usr/bin/python3"
        if (os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system)
                and subprocess.run([system, "-c", "import paramiko"],
                                   capture_output=True).returncode == 0):
            os.execv(system, [system, os.path.abspath(__file__)] + sys.argv[1:])
        return None
    logging.getLogger("paramiko").addHandler(logging.NullHandler())
    logging.getLogger("paramiko").propagate = False
    return paramiko


def make_ssh_server_class(paramiko):
    class SshLogin(paramiko.ServerInterface):
        """Password and keyboard-interactive login with the router's credentials."""

        def __init__(self, session):
            self.session = session
            self.shell = threading.Event()

        def get_allowed_auths(self, username):
            return "password,keyboard-interactive"

        def check_auth_password(self, username, password):
            return self.session.check_login(username, password)

        def check_auth_interactive(self, username, submethods):
            self.session.user = username
            query = paramiko.server.InteractiveQuery("", "")
            query.add_prompt("Password: ", False)
            return query

        def check_auth_interactive_response(self, responses):
            answer = responses[0] if len(responses) == 1 else ""
            return self.session.check_login(self.session.user, answer)

        def check_channel_request(self, kind, chanid):
            if kind == "session":
                return paramiko.OPEN_SUCCEEDED
            return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED

        def check_channel_pty_request(self, channel, term, width, height, pixelwidth,
                                      pixelheight, modes):
            return True

        def check_channel_shell_request(self, channel):
            self.shell.set()
            return True

    class SshSession(socketserver.BaseRequestHandler):
        def setup(self):
            self.router = self.server.router
            self.peer = "%s:%d" % self.client_address[:2]
            self.user = ""
            self.logged_in = ""
            with self.router.lock:
                self.router.open_sockets.add(self.request)

        def finish(self):
            with self.router.lock:
                self.router.open_sockets.discard(self.request)

        def log(self, text):
            self.router.log("ssh", text)

        def check_login(self, user, password):
            self.log("recv password %s %s" % (quoted(password.encode()), CREDENTIALS_MARK))
            name = quoted(user.encode())
            if user == self.router.user and password == self.router.password:
                self.log("LOGIN ok (ssh) user " + name)
                self.logged_in = user
                return paramiko.AUTH_SUCCESSFUL
            self.log("LOGIN failed (ssh) user " + name)
            return paramiko.AUTH_FAILED

        def handle(self):
            self.log("open " + self.peer)
            transport = paramiko.Transport(self.request)
            try:
                transport.add_server_key(self.server.host_key)
                login = SshLogin(self)
                transport.start_server(server=login)
                channel = transport.accept(30)
                if channel is not None and login.shell.wait(30):
                    self.console(channel)
            except (paramiko.SSHException, EOFError, OSError):
                pass
            finally:
                transport.close()
                self.log("closed " + self.peer)

        def console(self, channel):
            """The telnet console's shell, as a terminal shows it: the input echoed."""
            channel.sendall(b"\r\nVintalo simulated router\r\nWelcome, " +
                            self.logged_in.encode() + b". Type \"help\" for the commands.\r\n" +
                            PROMPT)
            line, after_cr = bytearray(), False
            while True:
                data = channel.recv(4096)
                if not data:
                    return
                for b in data:
                    if after_cr and b in (10, 0):
                        after_cr = False
                        continue
                    after_cr = b == 13
                    if b not in (13, 10):
                        line.append(b)
                        channel.sendall(bytes([b]))
                        continue
                    channel.sendall(b"\r\n")
                    text, line = bytes(line), bytearray()
                    self.log("recv line " + quoted(text))
                    if not self.command(channel, text.strip().lower()):
                        return

        def command(self, channel, command):
            if command == b"reconnect":
                channel.sendall(b"Reconnecting WAN...\r\n")
                self.log("RECONNECT done (ssh)")
                channel.sendall(DONE_LINE + PROMPT)
            elif command in (b"exit", b"quit", b"logout"):
                channel.sendall(b"Bye.\r\n")
                channel.close()
                return False
            elif command == b"help":
                channel.sendall(b"Commands: reconnect, help, exit\r\n" + PROMPT)
            elif command:
                channel.sendall(b"Unknown command: " + command + b"\r\n" + PROMPT)
            else:
                channel.sendall(PROMPT)
            return True

    return SshSession


class SshServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def make_ssh_server(paramiko, address, port):
    """The SSH console's server and its key's fingerprint; or None and the reason."""
    if paramiko is None:
        return None, "no paramiko (python3-paramiko)"
    server = SshServer((address, port), make_ssh_server_class(paramiko))
    server.host_key = paramiko.ECDSAKey.generate()
    digest = hashlib.sha256(server.host_key.asbytes()).digest()
    return (server, "SHA256:" + base64.b64encode(digest).decode().rstrip("=")), None


# ---------------------------------------------------------------- web interface

PAGE = """<html><head><title>Vintalo simulated router</title></head><body>
<h1>Vintalo simulated router</h1>
<p>{message}</p>
<form method="post" action="/login">
User <input name="user"> Password <input name="password" type="password">
<input type="submit" value="Login"></form>
<form method="post" action="/reconnect">
<input type="hidden" name="action" value="reconnect">
<input type="submit" value="Reconnect"></form>
</body></html>
"""


TOKEN_LOGIN_PAGE = """<html><head><title>Vintalo simulated router</title></head><body>
<h1>Vintalo simulated router: log in</h1>
<form method="post" action="/token/login">
<input type="hidden" name="csrf" value="{token}">
User <input name="user"> Password <input name="password" type="password">
<input type="submit" value="Login"></form>
</body></html>
"""

TOKEN_ADMIN_PAGE = """<html><head><title>Vintalo simulated router</title></head><body>
<h1>Vintalo simulated router: status</h1>
<p>Status: connected.</p>
<p><a href="/token/;stok={stok}/api/session">Session (JSON)</a></p>
<p>Reconnect: POST {{"action": "reconnect"}} to /token/;stok={stok}/api/reconnect
with the session's csrf_token in an X-CSRF-Token header.</p>
</body></html>
"""

DIGEST_REALM = "Vintalo simulated router TR-064"
DIGEST_OPAQUE = "c2ltdWxhdGVk"
DIGEST_HASHES = {"SHA-256": hashlib.sha256, "MD5": hashlib.md5}

TR064_DESCRIPTION = b"""<?xml version="1.0"?>
<root xmlns="urn:dslforum-org:device-1-0">
<device><deviceType>urn:dslforum-org:device:InternetGatewayDevice:1</deviceType>
<friendlyName>Vintalo simulated router</friendlyName>
<serviceList>
<service><serviceType>urn:dslforum-org:service:DeviceConfig:1</serviceType>
<controlURL>/upnp/control/deviceconfig</controlURL></service>
<service><serviceType>urn:dslforum-org:service:WANIPConnection:1</serviceType>
<controlURL>/upnp/control/wanipconnection1</controlURL></service>
<service><serviceType>urn:dslforum-org:service:WANPPPConnection:1</serviceType>
<controlURL>/upnp/control/wanpppconn1</controlURL></service>
</serviceList></device></root>
"""

SOAP_ANSWER = """<?xml version="1.0"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" \
s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>
<u:{action}Response xmlns:u="{service}"></u:{action}Response>
</s:Body></s:Envelope>
"""

SOAP_FAULT = b"""<?xml version="1.0"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" \
s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>
<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>
<UPnPError xmlns="urn:dslforum-org:control-1-0"><errorCode>401</errorCode>
<errorDescription>Invalid Action</errorDescription></UPnPError></detail></s:Fault>
</s:Body></s:Envelope>
"""


def digest_params(value):
    """The parameters of an "Authorization: Digest" value, unquoted; None for another
    scheme."""
    scheme, _, rest = value.strip().partition(" ")
    if scheme.lower() != "digest":
        return None
    params = {}
    for match in re.finditer(r'([A-Za-z0-9_*-]+)\s*=\s*(?:"((?:[^"\\]|\\.)*)"|([^\s,]*))', rest):
        text = match[2] if match[2] is not None else match[3]
        params.setdefault(match[1].lower(), re.sub(r"\\(.)", r"\1", text))
    return params


class WebHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VintaloSimulatedRouter/1.0"

    def log_message(self, format, *args):
        pass                                    # our own transcript says it all

    def log_error(self, format, *args):
        self.log("error " + (format % args))

    def log(self, text):
        self.server.router.log(self.server.channel, text)

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def serve(self, method):
        router = self.server.router
        self.log("request %s from %s:%d" % (self.requestline, *self.client_address[:2]))
        for name, value in self.headers.items():
            mark = ""
            if name.lower() == "authorization":
                mark = " " + CREDENTIALS_MARK
                user_password = self.basic_credentials()
                if user_password is not None:
                    mark = " (%s) %s" % (quoted(":".join(user_password).encode()),
                                         CREDENTIALS_MARK)
            self.log("header %s: %s%s" % (name, value, mark))
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0:
            return self.answer(400, "Bad Content-Length.")
        body = self.rfile.read(length) if length else b""
        if method == "POST" or length:
            mark = " " + CREDENTIALS_MARK if b"password" in body.lower() else ""
            self.log("body (%d bytes) %s%s" % (len(body), quoted(body), mark))

        url = urllib.parse.urlsplit(self.path)
        fields = urllib.parse.parse_qs(url.query)
        if method == "POST":
            fields.update(urllib.parse.parse_qs(body.decode("latin-1")))
        field = lambda name: fields.get(name, [""])[0]

        if self.server.channel == "tr064":
            return self.tr064_interface(method, url.path)
        if url.path == "/" and method == "GET":
            if not self.basic_auth_ok():
                return self.unauthorized()
            return self.answer(200, "Status: connected. Logged in by basic authentication.")
        if url.path == "/status" and method == "GET":
            if self.session_ok() or self.basic_auth_ok():
                return self.answer(200, "Status: connected.")
            return self.unauthorized()
        if url.path == "/login" and method == "POST":
            user, password = field("user"), field("password")
            if (user, password) != (router.user, router.password):
                self.log("LOGIN failed (http) user " + quoted(user.encode("latin-1")))
                return self.answer(403, "Login failed.")
            token = secrets.token_hex(8)
            with router.lock:
                router.sessions.add(token)
            self.log("LOGIN ok (http) user %s, Set-Cookie session=%s"
                     % (quoted(user.encode("latin-1")), token))
            return self.answer(302, "Logged in.", [("Set-Cookie", "session=%s; Path=/" % token),
                                                   ("Location", "/status")])
        if url.path.startswith("/token/"):
            return self.token_interface(method, url.path, field, body)
        if url.path == "/reconnect":
            if not self.session_ok():
                self.log("RECONNECT refused (http): no valid session cookie")
                return self.answer(403, "Log in first.")
            if field("action") != "reconnect":
                return self.answer(400, "Unknown action.")
            self.log("RECONNECT done (http)")
            return self.answer(200, DONE_TEXT.decode() + ".")
        return self.answer(404, "No such page.")

    def token_interface(self, method, path, field, body):
        """The login of today's routers: a token from the login page, a session id in the
        URL, a JSON endpoint and a CSRF header."""
        router = self.server.router
        if path == "/token/login" and method == "GET":
            token = secrets.token_hex(8)
            with router.lock:
                router.login_tokens.add(token)
            self.log("TOKEN PAGE csrf=" + token)
            return self.answer(200, "Log in.", page=TOKEN_LOGIN_PAGE.format(token=token))
        if path == "/token/login" and method == "POST":
            with router.lock:
                known = field("csrf") in router.login_tokens
                router.login_tokens.discard(field("csrf"))
            user, password = field("user"), field("password")
            if not known:
                self.log("TOKEN LOGIN refused (http): no valid csrf token")
                return self.answer(403, "The login form has expired; load it again.")
            if (user, password) != (router.user, router.password):
                self.log("TOKEN LOGIN failed (http) user " + quoted(user.encode("latin-1")))
                return self.answer(403, "Login failed.")
            stok = secrets.token_hex(16)
            with router.lock:
                router.url_sessions[stok] = secrets.token_urlsafe(12)
            self.log("TOKEN LOGIN ok (http) user %s, stok=%s"
                     % (quoted(user.encode("latin-1")), stok))
            return self.answer(302, "Logged in.", [("Location", "/token/;stok=%s/admin" % stok)])
        match = re.fullmatch(r"/token/;stok=([0-9a-f]*)/(admin|api/session|api/reconnect)", path)
        with router.lock:
            csrf = router.url_sessions.get(match[1]) if match else None
        if match is None:
            return self.answer(404, "No such page.")
        if csrf is None:
            self.log("TOKEN SESSION refused (http): no such stok")
            return self.answer(403, "Log in first.")
        stok, page = match[1], match[2]
        if page == "admin" and method == "GET":
            return self.answer(200, "Logged in.", page=TOKEN_ADMIN_PAGE.format(stok=stok))
        if page == "api/session" and method == "GET":
            self.log("TOKEN SESSION ok stok=%s, csrf_token=%s" % (stok, csrf))
            return self.answer_json(200, {"session": stok, "csrf_token": csrf})
        if page == "api/reconnect" and method == "POST":
            why = None
            if self.headers.get("X-CSRF-Token") != csrf:
                why = "no valid X-CSRF-Token header"
            elif self.headers.get("Content-Type", "").split(";")[0].strip() != "application/json":
                why = "the body is not application/json"
            else:
                try:
                    request = json.loads(body.decode("utf-8"))
                except ValueError:
                    request = None
                if not isinstance(request, dict) or request.get("action") != "reconnect":
                    why = 'the JSON holds no "action": "reconnect"'
            if why:
                self.log("RECONNECT refused (http token): " + why)
                return self.answer_json(403, {"error": why})
            self.log("RECONNECT done (http token)")
            return self.answer_json(200, {"result": DONE_TEXT.decode() + "."})
        return self.answer(405, "Method not allowed.")

    def tr064_interface(self, method, path):
        """TR-064's description and its SOAP actions behind Digest authentication."""
        if path == "/tr64desc.xml" and method == "GET":
            self.log("answer 200")
            return self.send_body(200, (), 'text/xml; charset="utf-8"', TR064_DESCRIPTION)
        if not path.startswith("/upnp/control/") or method != "POST":
            return self.answer(404, "No such page.")
        if not self.digest_auth_ok(method):
            return self.digest_unauthorized()
        action = self.headers.get("SOAPAction", "").strip('"')
        service, _, name = action.rpartition("#")
        service = service.rpartition(":service:")[2].rpartition(":")[0]
        if name == "ForceTermination" and service in ("WANIPConnection", "WANPPPConnection"):
            self.log("RECONNECT done (tr064 %s)" % service)
        elif name == "Reboot" and service == "DeviceConfig":
            self.log("REBOOT done (tr064)")
        else:
            self.log("answer 500 (UPnP error 401 Invalid Action)")
            return self.send_body(500, (), 'text/xml; charset="utf-8"', SOAP_FAULT)
        self.log("answer 200")
        body = SOAP_ANSWER.format(action=name, service=action.rpartition("#")[0]).encode()
        return self.send_body(200, (), 'text/xml; charset="utf-8"', body)

    def digest_auth_ok(self, method):
        router = self.server.router
        params = digest_params(self.headers.get("Authorization", ""))
        if params is None:
            return False
        algorithm = params.get("algorithm", "MD5")
        nonce = params.get("nonce")
        with router.lock:
            last = router.digest_nonces.get(nonce)
        try:
            count = int(params.get("nc", ""), 16)
        except ValueError:
            count = -1
        why = None
        if algorithm not in router.digest_algorithms:
            why = "algorithm %s not offered" % quoted(algorithm.encode("latin-1"))
        elif last is None:
            why = "a nonce the router did not give"
        elif params.get("qop") != "auth" or "cnonce" not in params:
            why = "no qop auth with a cnonce"
        elif count <= last:
            why = "a nonce count already used"
        elif params.get("uri") != self.path:
            why = "a uri that is not the request's"
        elif params.get("realm") != DIGEST_REALM:
            why = "another realm"
        else:
            def digest(text):
                return DIGEST_HASHES[algorithm](text.encode("utf-8")).hexdigest()
            ha1 = digest("%s:%s:%s" % (router.user, DIGEST_REALM, router.password))
            ha2 = digest("%s:%s" % (method, params.get("uri")))
            expected = digest(":".join([ha1, nonce, params["nc"], params["cnonce"], "auth", ha2]))
            if params.get("username") != router.user or params.get("response") != expected:
                why = "wrong user name or password"
        user = quoted(params.get("username", "").encode("utf-8"))
        if why:
            self.log("DIGEST failed (tr064): user %s, %s" % (user, why))
            return False
        with router.lock:
            router.digest_nonces[nonce] = count
        self.log("DIGEST ok user %s algorithm %s" % (user, algorithm))
        return True

    def digest_unauthorized(self):
        router = self.server.router
        nonce = secrets.token_urlsafe(24)
        with router.lock:
            router.digest_nonces[nonce] = 0
        challenges = [("WWW-Authenticate",
                       'Digest realm="%s", qop="auth", algorithm=%s, nonce="%s", opaque="%s"'
                       % (DIGEST_REALM, algorithm, nonce, DIGEST_OPAQUE))
                      for algorithm in router.digest_algorithms]
        return self.answer(401, "Authentication required.", challenges)

    def basic_credentials(self):
        scheme, _, value = self.headers.get("Authorization", "").partition(" ")
        if scheme.lower() != "basic":
            return None
        try:
            decoded = base64.b64decode(value.strip(), validate=True).decode("latin-1")
        except ValueError:
            return None
        user, _, password = decoded.partition(":")
        return user, password

    def basic_auth_ok(self):
        router = self.server.router
        credentials = self.basic_credentials()
        ok = credentials == (router.user, router.password)
        if ok:
            self.log("AUTH ok (http) user " + quoted(credentials[0].encode("latin-1")))
        elif credentials is not None:
            self.log("AUTH failed (http) user " + quoted(credentials[0].encode("latin-1")))
        return ok

    def session_ok(self):
        cookies = http.cookies.SimpleCookie()
        try:
            cookies.load("; ".join(self.headers.get_all("Cookie", [])))
        except http.cookies.CookieError:
            return False
        token = cookies["session"].value if "session" in cookies else None
        with self.server.router.lock:
            ok = token in self.server.router.sessions
        if ok:
            self.log("SESSION ok (http) session=" + token)
        return ok

    def unauthorized(self):
        return self.answer(401, "Authentication required.",
                           [("WWW-Authenticate", 'Basic realm="Vintalo simulated router"')])

    def answer(self, code, message, headers=(), page=None):
        location = dict(headers).get("Location")
        self.log("answer %d%s" % (code, " Location: " + location if location else ""))
        page = (page or PAGE.format(message=html.escape(message))).encode()
        self.send_body(code, headers, "text/html; charset=us-ascii", page)

    def answer_json(self, code, value):
        self.log("answer %d" % code)
        self.send_body(code, (), "application/json", json.dumps(value).encode())

    def send_body(self, code, headers, content_type, body):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class WebServer(http.server.ThreadingHTTPServer):
    allow_reuse_address = True
    daemon_threads = True
    channel = "http"


class Tr064Server(WebServer):
    channel = "tr064"


class SecureWebServer(WebServer):
    """The web interface over TLS, with the router's own self-signed certificate."""

    channel = "https"

    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def finish_request(self, request, client_address):
        # In the connection's own thread, so a slow handshake holds up no other client.
        peer = "%s:%d" % client_address[:2]
        try:
            request.settimeout(10)
            secure = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as error:
            self.router.log("https", "handshake failed from %s: %s"
                            % (peer, getattr(error, "reason", None) or error))
            return
        try:
            secure.settimeout(None)
            self.RequestHandlerClass(secure, client_address, self)
        finally:
            secure.close()


def make_certificate(address):
    """A TLS server context with a fresh self-signed key and certificate for `address`,
    and the key's pin; or None and the reason why there is none."""
    openssl = shutil.which("openssl")
    if openssl is None:
        return None, "no openssl command to make a certificate"
    try:
        ipaddress.ip_address(address)
        name = "IP:" + address
    except ValueError:
        name = "DNS:" + address
    with tempfile.TemporaryDirectory(prefix="simulated-router-") as directory:
        key, certificate = (os.path.join(directory, f) for f in ("key.pem", "cert.pem"))
        try:
            subprocess.run([openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:P-256", "-nodes", "-keyout", key, "-out",
                            certificate, "-days", "365", "-subj",
                            "/CN=Vintalo simulated router", "-addext",
                            "subjectAltName=" + name],
                           check=True, capture_output=True, timeout=30)
            public = subprocess.run([openssl, "pkey", "-in", key, "-pubout", "-outform", "DER"],
                                    check=True, capture_output=True, timeout=30).stdout
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate, key)
        except (OSError, subprocess.SubprocessError, ssl.SSLError) as error:
            return None, "cannot make a certificate: %s" % error
    pin = "sha256//" + base64.b64encode(hashlib.sha256(public).digest()).decode()
    return (context, pin), None


# ---------------------------------------------------------------- start and end

def main(argv=None):
    parser = argparse.ArgumentParser(
        description="A simulated router on loopback: telnet and SSH console, web interface, "
        "TR-064.",
        formatter_class=argparse.ArgumentDefaultsHelpFormatter)
    parser.add_argument("--address", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--telnet-port", type=int, default=23, help="0 picks a free port")
    parser.add_argument("--http-port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--https-port", type=int, default=8443,
                        help="0 picks a free port, -1 turns https off")
    parser.add_argument("--ssh-port", type=int, default=2222,
                        help="0 picks a free port, -1 turns SSH off")
    parser.add_argument("--tr064-port", type=int, default=49000,
                        help="0 picks a free port, -1 turns TR-064 off")
    parser.add_argument("--digest-algorithms", default="SHA-256,MD5",
                        help="what the TR-064 challenges offer, in this order "
                             "(SHA-256 and MD5)")
    parser.add_argument("--user", default="admin", help="user name of the consoles")
    parser.add_argument("--password", default="admin", help="password of the consoles")
    parser.add_argument("--time-limit", type=float, default=120.0,
                        help="seconds after which the program ends by itself")
    args = parser.parse_args(argv)
    if args.time_limit <= 0:
        parser.error("--time-limit must be positive")
    algorithms = args.digest_algorithms.split(",")
    if not algorithms or any(a not in DIGEST_HASHES for a in algorithms):
        parser.error("--digest-algorithms takes SHA-256 and MD5, separated by commas")
    # Before anything listens: it may hand the program over to another interpreter.
    paramiko = load_paramiko() if args.ssh_port >= 0 else None

    transcript = Transcript(sys.stdout)
    router = Router(args.user, args.password, transcript)
    router.digest_algorithms = algorithms
    try:
        telnet = TelnetServer((args.address, args.telnet_port), TelnetSession)
        web = WebServer((args.address, args.http_port), WebHandler)
        tr064 = (Tr064Server((args.address, args.tr064_port), WebHandler)
                 if args.tr064_port >= 0 else None)
        ssh, ssh_off = None, "turned off"
        if args.ssh_port >= 0:
            made, ssh_off = make_ssh_server(paramiko, args.address, args.ssh_port)
            if made is not None:
                ssh, ssh_key = made
        secure, https_off = None, "turned off"
        if args.https_port >= 0:
            made, https_off = make_certificate(args.address)
            if made is not None:
                context, pin = made
                secure = SecureWebServer((args.address, args.https_port), WebHandler, context)
    except OSError as error:
        print("simulated_router: cannot listen on %s: %s" % (args.address, error),
              file=sys.stderr)
        return 2
    servers = [s for s in (telnet, web, secure, ssh, tr064) if s is not None]
    for server in servers:
        server.router = router

    stop = threading.Event()
    reason = ["time limit reached"]

    def on_signal(number, _frame):
        reason[0] = "signal " + signal.Signals(number).name
        stop.set()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    threads = [threading.Thread(target=s.serve_forever, args=(0.1,), daemon=True)
               for s in servers]
    for thread in threads:
        thread.start()
    if secure is not None:
        transcript.line("router", "listening https %s:%d pin %s" % (
            *secure.server_address[:2], pin))
    else:
        transcript.line("router", "https off: " + https_off)
    transcript.line("router", "listening telnet %s:%d http %s:%d" % (
        *telnet.server_address[:2], *web.server_address[:2]))
    if ssh is not None:
        transcript.line("router", "listening ssh %s:%d key %s" % (
            *ssh.server_address[:2], ssh_key))
    else:
        transcript.line("router", "ssh off: " + ssh_off)
    if tr064 is not None:
        transcript.line("router", "listening tr064 %s:%d digest %s" % (
            *tr064.server_address[:2], ",".join(algorithms)))
    else:
        transcript.line("router", "tr064 off")

    stop.wait(args.time_limit)
    transcript.line("router", "ending: " + reason[0])
    for server in servers:
        server.shutdown()
        server.server_close()
    with router.lock:
        for sock in router.open_sockets:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
