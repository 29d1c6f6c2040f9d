"""The router's web interface: a page behind basic authentication, a login form that
sets a session cookie and redirects, a "reconnect" action that needs the cookie, and under
/token/ the login of today's routers (a one-time token in the login form, the session id
in the URL, a JSON endpoint and an X-CSRF-Token header)."""

import http.cookies
import json
import re
import secrets

from simulator.telnet_console import DONE_TEXT
from simulator.transcript import quoted
from simulator.web_base import RequestHandler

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


class WebHandler(RequestHandler):
    PAGE = PAGE

    def route(self, method, url, field, body):
        router = self.server.router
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
