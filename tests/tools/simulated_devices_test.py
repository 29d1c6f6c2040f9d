#!/usr/bin/env python3
"""Tests of the simulated router's device faces (tools/simulator/) over loopback, on
127.0.0.58 with free ports: each takes what the device's protocol documents describe and
refuses what a real device refuses, so that a recipe that passes against it logged in
for real."""

import base64
import hashlib
import http.client
import json
import os
import queue
import re
import select
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

SIMULATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         "..", "..", "tools", "simulated_router.py")
ADDRESS = "127.0.0.58"
WAIT = 5.0          # upper bound of every wait; a passing test waits far less
FACES = ("tr064", "login-sid", "ubus", "rest", "hilink", "shelly")


class Device:
    """The simulator with its telnet and http ports free and only `faces` on, its
    transcript read line by line."""

    def __init__(self, faces, *options):
        ports = []
        for face in FACES + ("https", "ssh"):
            ports += ["--%s-port" % face, "0" if face in faces else "-1"]
        self.process = subprocess.Popen(
            [sys.executable, SIMULATOR, "--address", ADDRESS, "--telnet-port", "0",
             "--http-port", "0", *ports, "--user", "tester", "--password", "s3cret é",
             "--time-limit", "30", *options],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.ports, self.pin = {}, None
        for face in faces:
            channel = face.replace("-", "")
            line = self.expect("router listening %s " % channel)
            self.ports[face] = int(re.search(r" [\d.]+:(\d+)", line)[1])
            if " pin " in line:
                self.pin = line.rpartition(" pin ")[2]

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def expect(self, text):
        """Waits for a transcript line holding `text`, skipping the others; returns it."""
        deadline = time.monotonic() + WAIT
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                line = None
            if line is None:
                raise AssertionError("no transcript line with %r" % text)
            if text in line:
                return line

    def stop(self):
        self.process.kill()
        self.process.wait(WAIT)
        self.process.stdout.close()
        self.process.stderr.close()


class Web:
    """One keep-alive connection to a face, with the cookies it was given."""

    def __init__(self, port, context=None):
        if context is None:
            self.connection = http.client.HTTPConnection(ADDRESS, port, timeout=WAIT)
        else:
            self.connection = http.client.HTTPSConnection(ADDRESS, port, timeout=WAIT,
                                                          context=context)
        self.cookies = {}

    def request(self, method, path, body=None, headers=None):
        headers = dict(headers or {})
        if self.cookies:
            headers["Cookie"] = "; ".join("%s=%s" % item for item in self.cookies.items())
        if isinstance(body, str):
            body = body.encode()
        self.connection.request(method, path, body, headers)
        response = self.connection.getresponse()
        text = response.read().decode()
        for cookie in response.headers.get_all("Set-Cookie") or []:
            name, _, value = cookie.split(";")[0].partition("=")
            self.cookies[name] = value
        return response, text

    def close(self):
        self.connection.close()


def digest_header(challenge, method, path, user, password, nc="00000001"):
    params = dict((name, quoted or bare) for name, quoted, bare in
                  re.findall(r'(\w+)=(?:"([^"]*)"|([^,\s]*))', challenge))
    h = lambda text: hashlib.sha256(text.encode()).hexdigest()
    ha1 = h("%s:%s:%s" % (user, params["realm"], password))
    response = h(":".join([ha1, params["nonce"], nc, "c0ffee", "auth", h(method + ":" + path)]))
    return ('Digest username="%s", realm="%s", nonce="%s", uri="%s", algorithm=SHA-256, '
            'qop=auth, nc=%s, cnonce="c0ffee", response="%s"'
            % (user, params["realm"], params["nonce"], path, nc, response))


class LoginSidTest(unittest.TestCase):
    def setUp(self):
        self.device = Device(["login-sid"])
        self.web = Web(self.device.ports["login-sid"])

    def tearDown(self):
        self.web.close()
        self.device.stop()

    def session_info(self, path, body=None):
        response, text = self.web.request("POST" if body else "GET", path, body,
                                          {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(response.status, 200)
        return {name: re.search("<%s>([^<]*)</%s>" % (name, name), text)[1]
                for name in ("SID", "Challenge", "BlockTime")}

    def test_md5_login_refuses_a_wrong_answer_and_blocks_the_next(self):
        def md5_answer(challenge, password):
            text = (challenge + "-" + password).encode("utf-16-le")
            return challenge + "-" + hashlib.md5(text).hexdigest()

        first = self.session_info("/login_sid.lua")
        self.assertEqual(first["SID"], "0" * 16)
        self.assertRegex(first["Challenge"], r"^[0-9a-f]{8}$")
        query = urllib.parse.urlencode({"username": "tester",
                                        "response": md5_answer(first["Challenge"], "wrong")})
        refused = self.session_info("/login_sid.lua?" + query)
        self.assertEqual(refused["SID"], "0" * 16)
        self.assertGreaterEqual(int(refused["BlockTime"]), 1)
        self.device.expect("loginsid LOGIN failed (md5) user \"tester\": a wrong response")
        # The right answer within the block time is refused as well; after it, it logs in,
        # and a challenge answers only one login.
        right = urllib.parse.urlencode({"username": "tester", "response": md5_answer(
            refused["Challenge"], "s3cret é")})
        self.assertEqual(self.session_info("/login_sid.lua?" + right)["SID"], "0" * 16)
        self.device.expect("blocked for")
        time.sleep(int(self.session_info("/login_sid.lua")["BlockTime"]) + 0.1)
        challenge = self.session_info("/login_sid.lua")["Challenge"]
        right = urllib.parse.urlencode({"username": "tester", "response": md5_answer(
            challenge, "s3cret é")})
        sid = self.session_info("/login_sid.lua?" + right)["SID"]
        self.assertRegex(sid, r"^(?!0{16})[0-9a-f]{16}$")
        self.assertEqual(self.session_info("/login_sid.lua?" + right)["SID"], "0" * 16)
        self.device.expect("a response to no challenge given")

        for action, status in (("connect", 200), ("disconnect", 200), ("connect", 200)):
            response, _ = self.web.request(
                "GET", "/internet/inetstat_monitor.lua?sid=%s&action=%s" % (sid, action))
            self.assertEqual(response.status, status)
        self.device.expect("loginsid RECONNECT done (login_sid)")
        self.session_info("/login_sid.lua?logout=1&sid=" + sid)
        response, _ = self.web.request(
            "GET", "/internet/inetstat_monitor.lua?sid=%s&action=disconnect" % sid)
        self.assertEqual(response.status, 403)

    def test_pbkdf2_login_takes_two_rounds_with_the_challenge_salts(self):
        challenge = self.session_info("/login_sid.lua?version=2")["Challenge"]
        version, iter1, salt1, iter2, salt2 = challenge.split("$")
        self.assertEqual((version, iter1, iter2), ("2", "60000", "6000"))
        hash1 = hashlib.pbkdf2_hmac("sha256", "s3cret é".encode(), bytes.fromhex(salt1),
                                    int(iter1))
        hash2 = hashlib.pbkdf2_hmac("sha256", hash1, bytes.fromhex(salt2), int(iter2))
        # One round only is refused.
        once = hashlib.pbkdf2_hmac("sha256", "s3cret é".encode(), bytes.fromhex(salt2),
                                   int(iter2))
        body = urllib.parse.urlencode({"username": "tester", "response": salt2 + "$" + once.hex()})
        self.assertEqual(self.session_info("/login_sid.lua?version=2", body)["SID"], "0" * 16)
        time.sleep(1.1)
        challenge = self.session_info("/login_sid.lua?version=2")["Challenge"]
        _, iter1, salt1, iter2, salt2 = challenge.split("$")
        hash1 = hashlib.pbkdf2_hmac("sha256", "s3cret é".encode(), bytes.fromhex(salt1),
                                    int(iter1))
        hash2 = hashlib.pbkdf2_hmac("sha256", hash1, bytes.fromhex(salt2), int(iter2))
        body = urllib.parse.urlencode({"username": "tester", "response": salt2 + "$" + hash2.hex()})
        self.assertNotEqual(self.session_info("/login_sid.lua?version=2", body)["SID"], "0" * 16)
        self.device.expect('loginsid LOGIN ok (pbkdf2) user "tester"')


class UbusTest(unittest.TestCase):
    def call(self, web, session, obj, method, args=None, rpc_id=1):
        body = json.dumps({"jsonrpc": "2.0", "id": rpc_id, "method": "call",
                           "params": [session, obj, method, args or {}]})
        response, text = web.request("POST", "/ubus", body, {"Content-Type": "application/json"})
        self.assertEqual(response.status, 200)
        return json.loads(text)

    def test_login_then_wan_down_and_up_and_what_is_refused(self):
        for deny in (False, True):
            device = Device(["ubus"], *(["--ubus-deny"] if deny else []))
            web = Web(device.ports["ubus"])
            try:
                zero = "0" * 32
                refused = self.call(web, zero, "session", "login",
                                    {"username": "tester", "password": "wrong"})
                self.assertEqual(refused["result"], [6])
                login = self.call(web, zero, "session", "login",
                                  {"username": "tester", "password": "s3cret é"})
                session = login["result"][1]["ubus_rpc_session"]
                self.assertRegex(session, r"^[0-9a-f]{32}$")
                down = self.call(web, session, "network.interface.wan", "down")
                stranger = self.call(web, "1" * 32, "network.interface.wan", "down")
                self.assertEqual(stranger["error"]["code"], -32002)
                if deny:
                    self.assertEqual(down["error"], {"code": -32002, "message": "Access denied"})
                    device.expect("ubus ACCESS denied: network.interface.wan down")
                    continue
                self.assertEqual(down["result"], [0])
                self.assertEqual(self.call(web, session, "network.interface.wan", "up")["result"],
                                 [0])
                device.expect("ubus RECONNECT done (ubus network.interface.wan)")
                response, text = web.request("POST", "/ubus", "{not json")
                self.assertEqual(json.loads(text)["error"]["code"], -32700)
            finally:
                web.close()
                device.stop()


class RestTest(unittest.TestCase):
    def test_pppoe_client_behind_basic_authentication_over_tls(self):
        if shutil.which("openssl") is None:
            self.skipTest("no openssl command to make a certificate")
        device = Device(["rest"])
        pem = ssl.get_server_certificate((ADDRESS, device.ports["rest"]), timeout=WAIT)
        web = Web(device.ports["rest"], ssl.create_default_context(cadata=pem))
        try:
            def auth(password):
                token = base64.b64encode(("tester:" + password).encode()).decode()
                return {"Authorization": "Basic " + token, "Content-Type": "application/json"}

            path = "/rest/interface/pppoe-client"
            self.assertEqual(web.request("GET", path)[0].status, 401)
            self.assertEqual(web.request("GET", path, headers=auth("wrong"))[0].status, 401)
            response, text = web.request("GET", path + "/pppoe-out1", headers=auth("s3cret é"))
            self.assertEqual(response.status, 200)
            client = json.loads(text)
            self.assertEqual((client[".id"], client["running"]), ("*1", "true"))
            response, text = web.request("POST", path + "/disable", '{".id": "*1"}',
                                         auth("s3cret é"))
            self.assertEqual((response.status, json.loads(text)), (200, []))
            self.assertEqual(json.loads(web.request("GET", path, headers=auth("s3cret é"))[1])
                             [0]["disabled"], "true")
            response, text = web.request("POST", path + "/enable", '{".id": "*9"}',
                                         auth("s3cret é"))
            self.assertEqual(response.status, 400)
            response, _ = web.request("POST", path + "/enable", '{"numbers": "pppoe-out1"}',
                                      auth("s3cret é"))
            self.assertEqual(response.status, 200)
            device.expect("rest RECONNECT done (rest pppoe-out1)")
        finally:
            web.close()
            device.stop()


class HiLinkTest(unittest.TestCase):
    def test_tokens_serve_one_request_and_the_login_wants_password_type_4(self):
        device = Device(["hilink"])
        web = Web(device.ports["hilink"])
        try:
            def token():
                response, text = web.request("GET", "/api/webserver/SesTokInfo")
                self.assertEqual(response.status, 200)
                return re.search("<TokInfo>([^<]+)</TokInfo>", text)[1]

            def post(path, body, used):
                response, text = web.request("POST", path, body,
                                             {"__RequestVerificationToken": used})
                self.assertEqual(response.status, 200)
                code = re.search("<code>(\\d+)</code>", text)
                return code[1] if code else text.strip().splitlines()[-1], response

            def login(password, used):
                inner = base64.b64encode(hashlib.sha256(password.encode()).hexdigest().encode())
                field = base64.b64encode(hashlib.sha256(
                    ("tester" + inner.decode() + used).encode()).hexdigest().encode()).decode()
                return post("/api/user/login", "<request><Username>tester</Username><Password>"
                            "%s</Password><password_type>4</password_type></request>" % field,
                            used)

            reboot = "<request><Control>1</Control></request>"
            web.request("GET", "/html/index.html")
            first = web.cookies["SessionID"]
            used = token()
            self.assertEqual(post("/api/device/control", reboot, used)[0], "100003")
            self.assertEqual(login("s3cret é", used)[0], "125003")   # a token used already
            self.assertEqual(post("/api/device/control", reboot, "")[0], "125003")
            self.assertEqual(login("wrong", token())[0], "108006")
            answer, response = login("s3cret é", token())
            self.assertEqual(answer, "<response>OK</response>")
            self.assertNotEqual(web.cookies["SessionID"], first)
            fresh = response.headers["__RequestVerificationToken"]
            self.assertEqual(post("/api/device/control", reboot, fresh)[0],
                             "<response>OK</response>")
            device.expect("hilink REBOOT done (hilink device/control 1)")
        finally:
            web.close()
            device.stop()


class ShellyTest(unittest.TestCase):
    def test_switch_set_behind_sha256_digest_turns_itself_back_on(self):
        device = Device(["shelly"])
        web = Web(device.ports["shelly"])
        try:
            path = "/rpc/Switch.Set?id=0&on=false&toggle_after=0.3"
            response, _ = web.request("GET", path)
            self.assertEqual(response.status, 401)
            challenges = response.headers.get_all("WWW-Authenticate")
            self.assertEqual(len(challenges), 1)
            self.assertIn("algorithm=SHA-256", challenges[0])
            wrong = digest_header(challenges[0], "GET", path, "tester", "s3cret é")
            self.assertEqual(web.request("GET", path, headers={"Authorization": wrong})[0].status,
                             401)
            device.expect("shelly DIGEST failed (shelly)")
            response, _ = web.request("GET", path)
            right = digest_header(response.headers["WWW-Authenticate"], "GET", path, "admin",
                                  "s3cret é")
            response, text = web.request("GET", path, headers={"Authorization": right})
            self.assertEqual((response.status, json.loads(text)), (200, {"was_on": True}))
            device.expect("shelly SWITCH 0 off, toggle_after 0.3 s")
            device.expect("shelly SWITCH 0 on (toggle_after)")
        finally:
            web.close()
            device.stop()


class ModemTest(unittest.TestCase):
    def test_at_port_echoes_answers_and_resets(self):
        if shutil.which("socat") is None:
            self.skipTest("no socat (scripts/setup installs it)")
        folder = tempfile.mkdtemp(prefix="simulated-modem-")
        line = subprocess.Popen(["socat", "pty,raw,echo=0,link=%s/a" % folder,
                                 "pty,raw,echo=0,link=%s/b" % folder],
                                stderr=subprocess.DEVNULL)
        device = None
        try:
            deadline = time.monotonic() + WAIT
            while not (os.path.exists(folder + "/a") and os.path.exists(folder + "/b")):
                self.assertLess(time.monotonic(), deadline, "socat made no pseudo-terminals")
                time.sleep(0.05)
            device = Device([], "--modem-tty", folder + "/b")
            device.expect("router listening modem " + folder + "/b")
            fd = os.open(folder + "/a", os.O_RDWR | os.O_NOCTTY)
            for command, answer in ((b"AT", b"OK"), (b"AT+CFUN?", b"+CFUN: 1"),
                                    (b"AT+BOGUS", b"ERROR"), (b"AT+CFUN=1,1", b"OK")):
                os.write(fd, command + b"\r")
                received = b""
                deadline = time.monotonic() + WAIT
                while not re.search(rb"\r\n(OK|ERROR)\r\n$", received):
                    self.assertLess(time.monotonic(), deadline, received)
                    if select.select([fd], [], [], 0.1)[0]:
                        received += os.read(fd, 4096)
                self.assertTrue(received.startswith(command + b"\r"), received)   # echoed
                self.assertIn(b"\r\n" + answer + b"\r\n", received)
            os.close(fd)
            device.expect("modem RESET done (AT+CFUN=1,1)")
        finally:
            if device is not None:
                device.stop()
            line.kill()
            line.wait(WAIT)
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
