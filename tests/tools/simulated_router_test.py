#!/usr/bin/env python3
"""Tests of tools/simulated_router.py over loopback, on 127.0.0.5 with free ports."""

import base64
import hashlib
import http.client
import json
import os
import queue
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import unittest

try:
    import paramiko
except ImportError:
    # A python3 of one's own may lack python3-paramiko: Debian's interpreter has it.
    SYSTEM_PYTHON = "/usr/bin/python3"
    if (os.path.exists(SYSTEM_PYTHON)
            and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON)
            and subprocess.run([SYSTEM_PYTHON, "-c", "import paramiko"],
                               capture_output=True).returncode == 0):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__)] + sys.argv[1:])
    paramiko = None

SIMULATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         "..", "..", "tools", "simulated_router.py")
ADDRESS = "127.0.0.5"
WAIT = 5.0          # upper bound of every wait; a passing test waits far less

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240


class Simulator:
    """The simulator as a child process, with its transcript read line by line."""

    def __init__(self, *options):
        self.process = subprocess.Popen(
            [sys.executable, SIMULATOR, "--address", ADDRESS, "--telnet-port", "0",
             "--http-port", "0", "--https-port", "0", "--ssh-port", "0", "--tr064-port", "0",
             "--login-sid-port", "0", "--ubus-port", "0", "--rest-port", "0",
             "--hilink-port", "0", "--shelly-port", "0", *options],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        # The https line (or the reason for none) comes first.
        https = self.expect("router ")
        match = re.search(r"listening https [\d.]+:(\d+) pin (sha256//\S+)$", https)
        self.https_port, self.pin = (int(match[1]), match[2]) if match else (None, None)
        listening = self.expect("router listening telnet ")
        match = re.search(r"telnet ([\d.]+):(\d+) http ([\d.]+):(\d+)$", listening)
        self.telnet_port, self.http_port = int(match[2]), int(match[4])
        # Then the SSH line (or the reason for none).
        ssh = self.expect("router ")
        match = re.search(r"listening ssh [\d.]+:(\d+) key (SHA256:\S+)$", ssh)
        self.ssh_port, self.ssh_key = (int(match[1]), match[2]) if match else (None, None)
        tr064 = self.expect("router ")
        match = re.search(r"listening tr064 [\d.]+:(\d+) digest (\S+)$", tr064)
        self.tr064_port, self.digest = (int(match[1]), match[2]) if match else (None, None)

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def expect(self, *texts):
        """Waits until each text has been in a transcript line, in any order; skips
        the other lines. Returns the line of the first text."""
        missing, found = list(texts), {}
        deadline = time.monotonic() + WAIT
        while missing:
            try:
                line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                line = None
            if line is None:
                raise AssertionError("no transcript line with %r" % missing)
            if not re.match(r"\d\d:\d\d:\d\d\.\d{3} (router|telnet|ssh|https?|tr064) ", line):
                raise AssertionError("badly formed transcript line %r" % line)
            for text in missing:
                if text in line:
                    found[text] = line
                    missing.remove(text)
                    break
        return found[texts[0]]

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(WAIT)
        self.process.stdout.close()
        self.process.stderr.close()


class TelnetPeer:
    """Plays the program's telnet client: answers every option request by a fixed
    table, reports the terminal type "dumb", and keeps the received data."""

    def __init__(self, port):
        self.sock = socket.create_connection((ADDRESS, port), timeout=WAIT)
        self.data = bytearray()
        self.requests = []          # (command, option) and ("SB", bytes) as received
        self.state, self.command, self.sb = "data", 0, bytearray()
        self.closed = False

    def answer(self, command, option):
        self.requests.append((command, option))
        if command == WILL:
            reply = DO if option in (1, 25) else DONT
        elif command == DO:
            reply = WILL if option in (1, 24) else WONT
        else:
            reply = DONT if command == WONT else WONT
        self.sock.sendall(bytes([IAC, reply, option]))

    def feed(self, chunk):
        for b in chunk:
            if self.state == "data":
                if b == IAC:
                    self.state = "iac"
                else:
                    self.data.append(b)
            elif self.state == "iac":
                self.state = {WILL: "opt", WONT: "opt", DO: "opt", DONT: "opt",
                              SB: "sb"}.get(b, "data")
                self.command, self.sb = b, bytearray()
                if b == IAC:
                    self.data.append(IAC)
            elif self.state == "opt":
                self.state = "data"
                self.answer(self.command, b)
            elif self.state == "sb":
                if b == IAC:
                    self.state = "sb_iac"
                else:
                    self.sb.append(b)
            elif self.state == "sb_iac":
                self.state = "data" if b == SE else "sb"
                if b == SE:
                    self.requests.append(("SB", bytes(self.sb)))
                    if bytes(self.sb) == bytes([24, 1]):
                        self.sock.sendall(bytes([IAC, SB, 24, 0]) + b"dumb" + bytes([IAC, SE]))
                else:
                    self.sb.append(b)

    def wait_for(self, text):
        """Like the script's wait: returns what arrived up to now, then forgets it."""
        deadline = time.monotonic() + WAIT
        while text not in self.data:
            if self.closed or time.monotonic() > deadline:
                raise AssertionError("%r not received, only %r" % (text, bytes(self.data)))
            chunk = self.sock.recv(4096)
            self.closed = not chunk
            self.feed(chunk)
        received, self.data = bytes(self.data), bytearray()
        return received

    def wait_closed(self):
        """Reads, answering requests, until the router hangs up."""
        deadline = time.monotonic() + WAIT
        while not self.closed:
            if time.monotonic() > deadline:
                raise AssertionError("the router did not hang up")
            chunk = self.sock.recv(4096)
            self.closed = not chunk
            self.feed(chunk)

    def send_line(self, text):
        self.sock.sendall(text + b"\r\n")

    def close(self):
        self.sock.close()


class SimulatedRouterTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.router = Simulator("--user", "tester", "--password", "s3cret",
                               "--time-limit", "30")

    @classmethod
    def tearDownClass(cls):
        cls.router.stop()

    def test_telnet_console_negotiates_logs_in_and_reconnects(self):
        router = self.router
        # First connection: a wrong password, then the login is asked again.
        peer = TelnetPeer(router.telnet_port)
        greeting = peer.wait_for(b"login: ")
        self.assertIn(b"Vintalo simulated router", greeting)
        peer.send_line(b"tester")
        self.assertIn(b"tester\r\n", peer.wait_for(b"Password: "))    # echoed
        peer.send_line(b"wrong")
        self.assertIn(b"Login incorrect.", peer.wait_for(b"login: "))
        self.assertEqual(peer.requests, [(DO, 24), (WILL, 1), (WILL, 3), ("SB", bytes([24, 1]))])
        peer.close()
        router.expect("telnet open 127.")
        router.expect("telnet recv IAC WILL TERMINAL-TYPE",
                      "telnet recv IAC DO ECHO",
                      "telnet recv IAC DONT SUPPRESS-GO-AHEAD",
                      'telnet recv IAC SB TERMINAL-TYPE IS "dumb" IAC SE',
                      'telnet recv line "tester"')
        router.expect('telnet recv line "wrong" [credentials, shown as received]')
        router.expect('telnet LOGIN failed (telnet) user "tester"')
        router.expect("telnet closed 127.")

        # Second connection: login, reconnect, exit.
        peer = TelnetPeer(router.telnet_port)
        peer.wait_for(b"login: ")
        peer.send_line(b"tester")
        peer.wait_for(b"Password: ")
        peer.send_line(b"s3cret")
        self.assertNotIn(b"s3cret", peer.wait_for(b"router> "))      # not echoed
        peer.send_line(b"reconnect")
        self.assertIn(b"WAN reconnected.\r\nrouter> ", peer.wait_for(b"router> "))
        peer.send_line(b"exit")
        peer.wait_for(b"Bye.")
        peer.wait_closed()
        peer.close()
        router.expect('telnet LOGIN ok (telnet) user "tester"')
        router.expect('telnet recv line "reconnect"')
        router.expect("telnet RECONNECT done (telnet)")
        router.expect("telnet closed 127.")

    def test_web_interface_basic_auth_login_cookie_and_reconnect(self):
        router = self.router
        client_headers = {"Accept": "text/html, */*",
                          "User-Agent": "Mozilla/3.0 (compatible; Indy Library)"}
        auth = {"Authorization": "Basic " + base64.b64encode(b"tester:s3cret").decode()}
        form = {"Content-Type": "application/x-www-form-urlencoded"}

        def request(connection, method, path, body=None, **headers):
            connection.request(method, path, body, {**client_headers, **headers})
            response = connection.getresponse()
            return response, response.read()

        web = http.client.HTTPConnection(ADDRESS, router.http_port, timeout=WAIT)
        response, _ = request(web, "GET", "/")
        self.assertEqual(response.status, 401)
        self.assertTrue(response.getheader("WWW-Authenticate").startswith("Basic realm="))
        response, _ = request(web, "GET", "/", **auth)
        self.assertEqual(response.status, 200)

        response, _ = request(web, "POST", "/login", b"user=tester&password=wrong", **form)
        self.assertEqual(response.status, 403)
        response, _ = request(web, "POST", "/login", b"user=tester&password=s3cret",
                              **auth, **form)
        self.assertEqual(response.status, 302)
        self.assertEqual(response.getheader("Location"), "/status")
        cookie = re.fullmatch(r"(session=[0-9a-f]+); Path=/", response.getheader("Set-Cookie"))
        self.assertIsNotNone(cookie)
        cookie = cookie[1]
        response, _ = request(web, "GET", "/status", Cookie=cookie)
        self.assertEqual(response.status, 200)

        # A second connection is served while the first one stays open.
        other = http.client.HTTPConnection(ADDRESS, router.http_port, timeout=WAIT)
        response, _ = request(other, "POST", "/reconnect", b"action=reconnect", **form)
        self.assertEqual(response.status, 403)
        other.close()
        response, page = request(web, "POST", "/reconnect", b"action=reconnect",
                                 Cookie=cookie, **form)
        self.assertEqual(response.status, 200)
        self.assertIn(b"WAN reconnected", page)
        response, _ = request(web, "GET", "/reconnect?action=reconnect", Cookie=cookie)
        self.assertEqual(response.status, 200)
        web.close()

        router.expect("http request GET / HTTP/1.1 from 127.",
                      "http header Accept: text/html, */*",
                      "http header User-Agent: Mozilla/3.0 (compatible; Indy Library)")
        router.expect("http answer 401")
        router.expect('http header Authorization: Basic dGVzdGVyOnMzY3JldA== ("tester:s3cret") '
                      '[credentials, shown as received]')
        router.expect('http AUTH ok (http) user "tester"')
        router.expect("http answer 200")
        router.expect('http body (26 bytes) "user=tester&password=wrong" [credentials')
        router.expect('http LOGIN failed (http) user "tester"')
        router.expect("http request POST /login HTTP/1.1",
                      "http header Content-Type: application/x-www-form-urlencoded",
                      "http header Content-Length: 27")
        router.expect('http body (27 bytes) "user=tester&password=s3cret"')
        router.expect('http LOGIN ok (http) user "tester", Set-Cookie ' + cookie)
        router.expect("http answer 302 Location: /status")
        router.expect("http header Cookie: " + cookie)
        router.expect("http SESSION ok (http) " + cookie)
        router.expect("http RECONNECT refused (http)")
        router.expect("http answer 403")
        router.expect('http body (16 bytes) "action=reconnect"')
        router.expect("http RECONNECT done (http)")
        router.expect("http request GET /reconnect?action=reconnect HTTP/1.1")
        router.expect("http RECONNECT done (http)")

    def test_web_interface_over_https_with_the_printed_pin(self):
        router = self.router
        if router.pin is None:
            self.skipTest("no https: the openssl command is missing")
        # The certificate presented is the one whose key the pin names.
        pem = ssl.get_server_certificate((ADDRESS, router.https_port), timeout=WAIT)
        openssl = shutil.which("openssl")
        key = subprocess.run([openssl, "x509", "-pubkey", "-noout"], input=pem.encode(),
                             capture_output=True, check=True, timeout=WAIT).stdout
        der = subprocess.run([openssl, "pkey", "-pubin", "-outform", "DER"], input=key,
                             capture_output=True, check=True, timeout=WAIT).stdout
        self.assertEqual(router.pin,
                         "sha256//" + base64.b64encode(hashlib.sha256(der).digest()).decode())

        # Trusted as its own authority, the certificate also names the address.
        context = ssl.create_default_context(cadata=pem)
        web = http.client.HTTPSConnection(ADDRESS, router.https_port, timeout=WAIT,
                                          context=context)
        web.request("GET", "/", headers={
            "Authorization": "Basic " + base64.b64encode(b"tester:s3cret").decode()})
        response = web.getresponse()
        response.read()
        self.assertEqual(response.status, 200)
        web.close()
        router.expect("https request GET / HTTP/1.1 from 127.")
        router.expect('https AUTH ok (http) user "tester"')
        router.expect("https answer 200")

        # Under the system's authorities the handshake fails, and nothing is served.
        with self.assertRaises(ssl.SSLCertVerificationError):
            with socket.create_connection((ADDRESS, router.https_port), timeout=WAIT) as plain:
                ssl.create_default_context().wrap_socket(plain, server_hostname=ADDRESS)
        router.expect("https handshake failed from 127.")

    def test_ssh_console_shows_its_key_logs_in_and_reconnects(self):
        router = self.router
        if paramiko is None:
            self.skipTest("no paramiko (python3-paramiko)")
        self.assertIsNotNone(router.ssh_port)
        transport = paramiko.Transport((ADDRESS, router.ssh_port))
        try:
            transport.start_client(timeout=WAIT)
            key = transport.get_remote_server_key()
            digest = hashlib.sha256(key.asbytes()).digest()
            self.assertEqual(router.ssh_key,
                             "SHA256:" + base64.b64encode(digest).decode().rstrip("="))
            with self.assertRaises(paramiko.AuthenticationException):
                transport.auth_password("tester", "wrong")
            transport.auth_password("tester", "s3cret")
            channel = transport.open_session(timeout=WAIT)
            channel.settimeout(WAIT)
            channel.get_pty()
            channel.invoke_shell()

            def wait_for(text):
                received = b""
                while text not in received:
                    chunk = channel.recv(4096)
                    if not chunk:
                        raise AssertionError("%r not received, only %r" % (text, received))
                    received += chunk
                return received

            self.assertIn(b"Vintalo simulated router", wait_for(b"router> "))
            channel.sendall(b"reconnect\r")
            self.assertIn(b"reconnect\r\n", wait_for(b"WAN reconnected.\r\nrouter> "))
            channel.sendall(b"exit\r")
            wait_for(b"Bye.")
            while channel.recv(4096):
                pass
        finally:
            transport.close()
        router.expect("ssh open 127.")
        router.expect('ssh recv password "wrong" [credentials, shown as received]')
        router.expect('ssh LOGIN failed (ssh) user "tester"')
        router.expect('ssh LOGIN ok (ssh) user "tester"')
        router.expect('ssh recv line "reconnect"')
        router.expect("ssh RECONNECT done (ssh)")
        router.expect('ssh recv line "exit"')
        router.expect("ssh closed 127.")

    def test_ssh_can_be_turned_off(self):
        router = Simulator("--ssh-port", "-1", "--time-limit", "30")
        try:
            self.assertIsNone(router.ssh_port)
        finally:
            router.stop()

    def test_https_can_be_turned_off(self):
        router = Simulator("--https-port", "-1", "--time-limit", "30")
        try:
            self.assertIsNone(router.pin)
        finally:
            router.stop()


    def test_web_interface_token_login_session_in_the_url_json_and_csrf_header(self):
        router = self.router
        web = http.client.HTTPConnection(ADDRESS, router.http_port, timeout=WAIT)

        def request(method, path, body=None, **headers):
            web.request(method, path, body, headers)
            response = web.getresponse()
            return response, response.read()

        def login_token():
            response, page = request("GET", "/token/login")
            self.assertEqual(response.status, 200)
            token = re.search(rb'<input type="hidden" name="csrf" value="([0-9a-f]+)">', page)
            self.assertIsNotNone(token)
            return token[1].decode()

        form = {"Content-Type": "application/x-www-form-urlencoded"}
        response, _ = request("POST", "/token/login", b"user=tester&password=s3cret", **form)
        self.assertEqual(response.status, 403)
        token = login_token()
        response, _ = request("POST", "/token/login",
                              ("user=tester&password=wrong&csrf=" + token).encode(), **form)
        self.assertEqual(response.status, 403)
        # A token serves one login attempt only.
        response, _ = request("POST", "/token/login",
                              ("user=tester&password=s3cret&csrf=" + token).encode(), **form)
        self.assertEqual(response.status, 403)
        token = login_token()
        response, _ = request("POST", "/token/login",
                              ("user=tester&password=s3cret&csrf=" + token).encode(), **form)
        self.assertEqual(response.status, 302)
        stok = re.fullmatch(r"/token/;stok=([0-9a-f]{32})/admin", response.getheader("Location"))
        self.assertIsNotNone(stok)
        stok = stok[1]
        response, page = request("GET", "/token/;stok=%s/admin" % stok)
        self.assertEqual(response.status, 200)
        self.assertIn((";stok=%s/api/session" % stok).encode(), page)
        response, _ = request("GET", "/token/;stok=%s/admin" % ("0" * 32))
        self.assertEqual(response.status, 403)

        response, answer = request("GET", "/token/;stok=%s/api/session" % stok)
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Type"), "application/json")
        csrf = json.loads(answer)["csrf_token"]

        api = "/token/;stok=%s/api/reconnect" % stok
        as_json = {"Content-Type": "application/json"}
        for body, headers, why in [
                (b'{"action": "reconnect"}', as_json, "no valid X-CSRF-Token header"),
                (b"action=reconnect", {**form, "X-CSRF-Token": csrf},
                 "the body is not application/json"),
                (b'{"action": "other"}', {**as_json, "X-CSRF-Token": csrf},
                 'the JSON holds no "action": "reconnect"')]:
            response, answer = request("POST", api, body, **headers)
            self.assertEqual(response.status, 403)
            self.assertEqual(json.loads(answer), {"error": why})
        response, answer = request("POST", api, b'{"action": "reconnect"}',
                                   **as_json, **{"X-CSRF-Token": csrf})
        self.assertEqual(response.status, 200)
        self.assertEqual(json.loads(answer), {"result": "WAN reconnected."})
        web.close()

        router.expect("http TOKEN LOGIN refused (http): no valid csrf token")
        router.expect('http TOKEN LOGIN failed (http) user "tester"')
        router.expect("http TOKEN LOGIN refused (http): no valid csrf token")
        router.expect("http TOKEN PAGE csrf=" + token)
        router.expect('http TOKEN LOGIN ok (http) user "tester", stok=' + stok)
        router.expect("http answer 302 Location: /token/;stok=%s/admin" % stok)
        router.expect("http TOKEN SESSION refused (http): no such stok")
        router.expect("http TOKEN SESSION ok stok=%s, csrf_token=%s" % (stok, csrf))
        router.expect("http RECONNECT refused (http token): no valid X-CSRF-Token header")
        router.expect("http RECONNECT refused (http token): the body is not application/json")
        router.expect("http RECONNECT refused (http token): the JSON holds no")
        router.expect("http header X-CSRF-Token: " + csrf)
        router.expect("http RECONNECT done (http token)")


    def test_tr064_soap_actions_behind_digest_authentication(self):
        router = self.router
        self.assertEqual(router.digest, "SHA-256,MD5")
        web = http.client.HTTPConnection(ADDRESS, router.tr064_port, timeout=WAIT)

        def request(method, path, headers=None, body=b"<s:Envelope/>"):
            web.request(method, path, body if method == "POST" else None, headers or {})
            response = web.getresponse()
            return response, response.read()

        def challenges():
            response, _ = request("POST", "/upnp/control/wanipconnection1")
            self.assertEqual(response.status, 401)
            return [{name: quoted or bare for name, quoted, bare in
                     re.findall(r'(\w+)=(?:"([^"]*)"|([^,\s]*))', value)}
                    for value in response.headers.get_all("WWW-Authenticate")]

        def answer(challenge, action, path="/upnp/control/wanipconnection1",
                   password="s3cret", nc="00000001"):
            digest = {"SHA-256": hashlib.sha256, "MD5": hashlib.md5}[challenge["algorithm"]]
            h = lambda text: digest(text.encode()).hexdigest()
            ha1 = h("tester:%s:%s" % (challenge["realm"], password))
            ha2 = h("POST:" + path)
            response = h(":".join([ha1, challenge["nonce"], nc, "0a4f113b", "auth", ha2]))
            return {"SOAPAction": '"urn:dslforum-org:service:%s"' % action,
                    "Authorization": 'Digest username="tester", realm="%s", nonce="%s", '
                    'uri="%s", algorithm=%s, qop=auth, nc=%s, cnonce="0a4f113b", '
                    'response="%s", opaque="%s"' % (challenge["realm"], challenge["nonce"], path,
                                                    challenge["algorithm"], nc, response,
                                                    challenge["opaque"])}

        response, page = request("GET", "/tr64desc.xml")
        self.assertEqual(response.status, 200)
        self.assertIn(b"<controlURL>/upnp/control/wanipconnection1</controlURL>", page)
        # Both challenges carry the one nonce.
        sha256, md5 = challenges()
        self.assertEqual((sha256["algorithm"], md5["algorithm"]), ("SHA-256", "MD5"))
        self.assertEqual(sha256["qop"], "auth")

        headers = answer(sha256, "WANIPConnection:1#ForceTermination")
        response, page = request("POST", "/upnp/control/wanipconnection1", headers)
        self.assertEqual(response.status, 200)
        self.assertIn(b"ForceTerminationResponse", page)
        # The same nonce count again, a wrong password, an unknown action.
        response, _ = request("POST", "/upnp/control/wanipconnection1", headers)
        self.assertEqual(response.status, 401)
        response, _ = request("POST", "/upnp/control/deviceconfig",
                              answer(md5, "DeviceConfig:1#Reboot", "/upnp/control/deviceconfig",
                                     password="wrong", nc="00000002"))
        self.assertEqual(response.status, 401)
        response, _ = request("POST", "/upnp/control/deviceconfig",
                              answer(md5, "DeviceConfig:1#Reboot", "/upnp/control/deviceconfig",
                                     nc="00000002"))
        self.assertEqual(response.status, 200)
        response, _ = request("POST", "/upnp/control/wanipconnection1",
                              answer(sha256, "WANIPConnection:1#Explode", nc="00000003"))
        self.assertEqual(response.status, 500)
        web.close()

        router.expect("tr064 request GET /tr64desc.xml HTTP/1.1")
        router.expect('tr064 DIGEST ok user "tester" algorithm SHA-256')
        router.expect("tr064 RECONNECT done (tr064 WANIPConnection)")
        router.expect('tr064 DIGEST failed (tr064): user "tester", a nonce count already used')
        router.expect('tr064 DIGEST failed (tr064): user "tester", wrong user name or password')
        router.expect('tr064 DIGEST ok user "tester" algorithm MD5')
        router.expect("tr064 REBOOT done (tr064)")
        router.expect("tr064 answer 500 (UPnP error 401 Invalid Action)")


class EndingTest(unittest.TestCase):
    def test_ends_by_itself_at_the_time_limit(self):
        router = Simulator("--time-limit", "0.5")
        try:
            started = time.monotonic()
            self.assertEqual(router.process.wait(WAIT), 0)
            self.assertGreater(time.monotonic() - started, 0.4)
            router.expect("router ending: time limit reached")
        finally:
            router.stop()

    def test_ends_on_sigterm_and_hangs_up_open_connections(self):
        router = Simulator("--time-limit", "30")
        try:
            peer = TelnetPeer(router.telnet_port)
            peer.wait_for(b"login: ")
            router.process.send_signal(signal.SIGTERM)
            self.assertEqual(router.process.wait(WAIT), 0)
            router.expect("router ending: signal SIGTERM")
            peer.wait_closed()
            peer.close()
        finally:
            router.stop()


if __name__ == "__main__":
    unittest.main()
