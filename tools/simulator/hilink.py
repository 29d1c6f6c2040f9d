"""The web API of LTE routers of the HiLink kind.

GET /html/index.html opens a session (the SessionID cookie); GET /api/webserver/SesTokInfo
gives the session (<SesInfo>SessionID=...</SesInfo>) and a token (<TokInfo>) for it. Every
POST must carry one of its session's tokens in a "__RequestVerificationToken" header, each
token good for one request; each answer to a POST carries a fresh one in that header.
POST /api/user/login with <request><Username>, <Password> and <password_type>4 wants
base64(sha256-hex(USER + base64(sha256-hex(PASSWORD)) + TOKEN)) and opens a new session
(a new SessionID cookie). POST /api/device/control with <Control>1</Control> reboots;
2 resets to factory settings. Errors are <error><code>N</code> answers with status 200:
125003 a missing or used token, 108006 a wrong user or password, 100003 not logged in."""

import base64
import hashlib
import http.cookies
import secrets
import threading
import xml.etree.ElementTree

from simulator.transcript import quoted
from simulator.web_base import RequestHandler

TOKEN_HEADER = "__RequestVerificationToken"
ERROR_NO_RIGHT = 100003
ERROR_BAD_REQUEST = 100005
ERROR_WRONG_PASSWORD = 108006
ERROR_WRONG_TOKEN = 125003
CONTROLS = {"1": "REBOOT", "2": "FACTORY RESET", "3": "BACKUP", "4": "POWER OFF"}

INDEX_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8">
<meta name="csrf_token" content="{token}"><title>LTE router</title></head>
<body><p>Vintalo simulated LTE router</p></body></html>
"""


def password_type_4(user, password, token):
    def sha256_hex(text):
        return hashlib.sha256(text.encode("utf-8")).hexdigest()
    inner = base64.b64encode(sha256_hex(password).encode()).decode()
    return base64.b64encode(sha256_hex(user + inner + token).encode()).decode()


class HiLinkState:
    def __init__(self):
        self.sessions = {}              # SessionID -> {"logged_in": bool, "tokens": set()}
        self.lock = threading.Lock()

    def new_session(self, logged_in=False):
        session = secrets.token_hex(32)
        with self.lock:
            self.sessions[session] = {"logged_in": logged_in, "tokens": set()}
        return session

    def new_token(self, session):
        token = secrets.token_hex(16)
        with self.lock:
            self.sessions[session]["tokens"].add(token)
        return token


class HiLinkHandler(RequestHandler):
    def route(self, method, url, field, body):
        state = self.server.state
        session = self.cookie_session()
        if method == "GET" and url.path in ("/", "/html/index.html"):
            session = state.new_session()
            token = state.new_token(session)
            self.log("SESSION opened SessionID=" + session)
            return self.answer(200, "", [self.cookie(session)],
                               page=INDEX_PAGE.format(token=token))
        if method == "GET" and url.path == "/api/webserver/SesTokInfo":
            headers = []
            if session is None:
                session = state.new_session()
                headers.append(self.cookie(session))
            token = state.new_token(session)
            self.log("TOKEN given %s" % token)
            return self.answer_xml(200, '<?xml version="1.0" encoding="UTF-8"?>\n<response>\n'
                                   "<SesInfo>SessionID=%s</SesInfo>\n<TokInfo>%s</TokInfo>\n"
                                   "</response>\n" % (session, token), headers)
        if method != "POST" or url.path not in ("/api/user/login", "/api/device/control"):
            return self.answer(404, "No such page.")
        token = self.headers.get(TOKEN_HEADER, "")
        with state.lock:
            tokens = state.sessions[session]["tokens"] if session is not None else set()
            known = token in tokens
            tokens.discard(token)
        if not known:
            self.log("TOKEN refused: " + ("none sent" if not token else "not one of the session's"))
            return self.error(ERROR_WRONG_TOKEN)
        try:
            request = xml.etree.ElementTree.fromstring(body)
        except xml.etree.ElementTree.ParseError:
            return self.error(ERROR_BAD_REQUEST, session)
        if url.path == "/api/user/login":
            return self.login(session, token, request)
        return self.control(session, request)

    def cookie_session(self):
        cookies = http.cookies.SimpleCookie()
        try:
            cookies.load("; ".join(self.headers.get_all("Cookie", [])))
        except http.cookies.CookieError:
            return None
        session = cookies["SessionID"].value if "SessionID" in cookies else None
        with self.server.state.lock:
            return session if session in self.server.state.sessions else None

    def cookie(self, session):
        return ("Set-Cookie", "SessionID=%s; path=/; HttpOnly" % session)

    def login(self, session, token, request):
        router, state = self.server.router, self.server.state
        user = request.findtext("Username", "")
        kind = request.findtext("password_type", "")
        name = quoted(user.encode("utf-8"))
        if kind != "4":
            self.log("LOGIN failed (hilink) user %s: password_type %s" % (name, kind or "none"))
            return self.error(ERROR_WRONG_PASSWORD, session)
        if (user != router.user or request.findtext("Password", "")
                != password_type_4(router.user, router.password, token)):
            self.log("LOGIN failed (hilink) user %s: wrong user or password" % name)
            return self.error(ERROR_WRONG_PASSWORD, session)
        with state.lock:
            del state.sessions[session]
        logged_in = state.new_session(logged_in=True)
        self.log("LOGIN ok (hilink) user %s, password_type 4, SessionID=%s" % (name, logged_in))
        return self.ok(logged_in, [self.cookie(logged_in)])

    def control(self, session, request):
        state = self.server.state
        with state.lock:
            logged_in = state.sessions[session]["logged_in"]
        if not logged_in:
            self.log("CONTROL refused: not logged in")
            return self.error(ERROR_NO_RIGHT, session)
        control = request.findtext("Control", "")
        if control not in CONTROLS:
            return self.error(ERROR_BAD_REQUEST, session)
        self.log("%s done (hilink device/control %s)" % (CONTROLS[control], control))
        return self.ok(session)

    def ok(self, session, headers=()):
        headers = list(headers) + [(TOKEN_HEADER, self.server.state.new_token(session))]
        return self.answer_xml(200, '<?xml version="1.0" encoding="UTF-8"?>\n'
                               "<response>OK</response>\n", headers)

    def error(self, code, session=None):
        headers = [(TOKEN_HEADER, self.server.state.new_token(session))] if session else []
        return self.answer_xml(200, '<?xml version="1.0" encoding="UTF-8"?>\n'
                               "<error><code>%d</code><message></message></error>\n" % code,
                               headers)
