"""The session login of DSL/cable routers with a login_sid.lua page, as the vendor's
session-ID note describes it, and the online monitor's reconnect behind the session.

GET /login_sid.lua gives a <SessionInfo> with an all-zero <SID> and a <Challenge>: eight
hexadecimal digits (the older MD5 login), or, asked with version=2, "2$ITER1$SALT1$ITER2
$SALT2" (PBKDF2). A login is username and response, in the query or a POSTed form: the
MD5 response is CHALLENGE-HEX(MD5(UTF-16LE(CHALLENGE-PASSWORD))) (a character beyond
Latin-1 counted as "."), the PBKDF2 one SALT2$HEX(PBKDF2(PBKDF2(PASSWORD, SALT1, ITER1),
SALT2, ITER2)). Each challenge answers one login. A refused login gives the zero SID and a
<BlockTime> during which every login is refused, twice as long after each failure. With a
session, /internet/inetstat_monitor.lua?sid=SID&action=disconnect and then
action=connect reconnect; logout=1&sid=SID ends the session."""

import hashlib
import html
import secrets
import threading
import time

from simulator.transcript import quoted
from simulator.web_base import RequestHandler

NO_SID = "0" * 16
PBKDF2_ITERATIONS = (60000, 6000)


def md5_response(challenge, password):
    text = "".join(c if ord(c) < 256 else "." for c in challenge + "-" + password)
    return challenge + "-" + hashlib.md5(text.encode("utf-16-le")).hexdigest()


def pbkdf2_response(challenge, password):
    _, iter1, salt1, iter2, salt2 = challenge.split("$")
    hash1 = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), bytes.fromhex(salt1),
                                int(iter1))
    hash2 = hashlib.pbkdf2_hmac("sha256", hash1, bytes.fromhex(salt2), int(iter2))
    return salt2 + "$" + hash2.hex()


class LoginSidState:
    def __init__(self):
        self.challenges = {}            # what a response starts with -> its challenge
        self.sids = {}                  # SID -> whether the line was taken down
        self.failures = 0
        self.blocked_until = 0.0
        self.lock = threading.Lock()


class LoginSidHandler(RequestHandler):
    def route(self, method, url, field, body):
        if url.path == "/login_sid.lua":
            return self.login_sid(field)
        if url.path == "/internet/inetstat_monitor.lua" and method == "GET":
            return self.online_monitor(field)
        return self.answer(404, "No such page.")

    def session_info(self, sid, challenge):
        state = self.server.state
        with state.lock:
            block_time = max(0, int(state.blocked_until - time.monotonic() + 0.999))
        rights = "<Name>BoxAdmin</Name><Access>2</Access>" if sid != NO_SID else ""
        user = html.escape(self.server.router.user)
        text = ('<?xml version="1.0" encoding="utf-8"?><SessionInfo><SID>%s</SID>'
                "<Challenge>%s</Challenge><BlockTime>%d</BlockTime><Rights>%s</Rights>"
                '<Users><User last="1">%s</User></Users></SessionInfo>'
                % (sid, challenge, block_time, rights, user))
        return self.answer_xml(200, text)

    def new_challenge(self, version):
        state = self.server.state
        if version == "2":
            salt1, salt2 = secrets.token_hex(16), secrets.token_hex(16)
            challenge = "2$%d$%s$%d$%s" % (PBKDF2_ITERATIONS[0], salt1, PBKDF2_ITERATIONS[1],
                                           salt2)
            key = salt2
        else:
            challenge = key = secrets.token_hex(4)
        with state.lock:
            state.challenges[key] = challenge
        self.log("CHALLENGE %s" % challenge)
        return challenge

    def login_sid(self, field):
        state = self.server.state
        version, sid = field("version"), field("sid")
        with state.lock:
            known = sid in state.sids
        if field("logout") and known:
            with state.lock:
                state.sids.pop(sid, None)
            self.log("LOGOUT sid=" + sid)
            return self.session_info(NO_SID, self.new_challenge(version))
        response = field("response")
        if not response:
            return self.session_info(sid if known else NO_SID, self.new_challenge(version))
        return self.login(field("username"), response, version)

    def login(self, user, response, version):
        state, router = self.server.state, self.server.router
        pbkdf2 = "$" in response
        kind = "pbkdf2" if pbkdf2 else "md5"
        key = response.split("$" if pbkdf2 else "-", 1)[0]
        with state.lock:
            challenge = state.challenges.pop(key, None)
            wait = state.blocked_until - time.monotonic()
        why = None
        if wait > 0:
            why = "blocked for %d s more" % (wait + 0.999)
        elif challenge is None:
            why = "a response to no challenge given"
        elif user != router.user:
            why = "no such user"
        else:
            expected = (pbkdf2_response if pbkdf2 else md5_response)(challenge, router.password)
            if response != expected:
                why = "a wrong response"
        name = quoted(user.encode("utf-8"))
        if why is None:
            new_sid = secrets.token_hex(8)
            with state.lock:
                state.sids[new_sid] = False
                state.failures = 0
            self.log("LOGIN ok (%s) user %s, sid=%s" % (kind, name, new_sid))
            return self.session_info(new_sid, self.new_challenge(version))
        with state.lock:
            if wait <= 0:
                state.failures += 1
                state.blocked_until = time.monotonic() + 2 ** (state.failures - 1)
        self.log("LOGIN failed (%s) user %s: %s" % (kind, name, why))
        return self.session_info(NO_SID, self.new_challenge(version))

    def online_monitor(self, field):
        state, sid, action = self.server.state, field("sid"), field("action")
        with state.lock:
            down = state.sids.get(sid)
            if down is not None and action in ("disconnect", "connect"):
                state.sids[sid] = action == "disconnect"
        if down is None:
            self.log("ONLINE MONITOR refused: no valid sid")
            return self.answer(403, "Log in first.")
        if action == "disconnect":
            self.log("DISCONNECT done sid=" + sid)
        elif action == "connect":
            self.log("CONNECT done sid=" + sid)
            if down:
                self.log("RECONNECT done (login_sid)")
        else:
            return self.answer_json(400, {"error": "unknown action"})
        return self.answer_json(200, {"action": action, "result": "ok"})
