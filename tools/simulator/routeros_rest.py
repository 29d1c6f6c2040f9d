"""The REST API of RouterOS 7 (over https, as its www-ssl service offers it): Basic
authentication, JSON both ways. GET /rest/interface/pppoe-client lists the PPPoE clients,
GET /rest/interface/pppoe-client/ID-OR-NAME gives one; POST
/rest/interface/pppoe-client/disable and .../enable with {".id": ID} (or {"numbers":
ID-OR-NAME}) take one down and up again, answering []. Errors come as {"error": CODE,
"message": TEXT}, as the API's own do."""

import json
import threading

from simulator.transcript import quoted
from simulator.web_base import RequestHandler

PREFIX = "/rest/interface/pppoe-client"


class RestState:
    def __init__(self):
        self.clients = [{".id": "*1", "name": "pppoe-out1", "interface": "ether1",
                         "disabled": "false", "running": "true"}]
        self.disabled_once = set()      # the clients taken down since the start
        self.lock = threading.Lock()

    def find(self, key):
        for client in self.clients:
            if key in (client[".id"], client["name"]):
                return client
        return None


class RestHandler(RequestHandler):
    def route(self, method, url, field, body):
        if not url.path.startswith("/rest/"):
            return self.answer(404, "No such page.")
        if not self.credentials_ok():
            return self.answer_json(401, {"error": 401, "message": "Unauthorized"},
                                    [("WWW-Authenticate", 'Basic realm="RouterOS"')])
        state = self.server.state
        path = url.path.rstrip("/")
        if method == "GET" and path == PREFIX:
            with state.lock:
                return self.answer_json(200, state.clients)
        if method == "GET" and path.startswith(PREFIX + "/"):
            with state.lock:
                client = state.find(path[len(PREFIX) + 1:])
                if client is not None:
                    return self.answer_json(200, client)
            return self.error(404, "Not Found", "no such item")
        if method == "POST" and path in (PREFIX + "/disable", PREFIX + "/enable"):
            return self.switch(path.rpartition("/")[2], body)
        return self.error(400, "Bad Request", "no such command")

    def credentials_ok(self):
        router = self.server.router
        credentials = self.basic_credentials()
        if credentials is None:
            return False
        # RouterOS reads the user and password as UTF-8.
        user, password = (t.encode("latin-1").decode("utf-8", "replace") for t in credentials)
        name = quoted(user.encode("utf-8"))
        if (user, password) != (router.user, router.password):
            self.log("AUTH failed (rest) user " + name)
            return False
        self.log("AUTH ok (rest) user " + name)
        return True

    def switch(self, command, body):
        state = self.server.state
        if self.headers.get("Content-Type", "").split(";")[0].strip() != "application/json":
            return self.error(400, "Bad Request", "the body is not application/json")
        try:
            arguments = json.loads(body.decode("utf-8"))
        except ValueError:
            return self.error(400, "Bad Request", "the body is no JSON")
        key = arguments.get(".id", arguments.get("numbers")) if isinstance(arguments, dict) \
            else None
        with state.lock:
            client = state.find(key) if isinstance(key, str) else None
            if client is not None:
                disabling = command == "disable"
                client["disabled"] = "true" if disabling else "false"
                client["running"] = "false" if disabling else "true"
                came_back = not disabling and client[".id"] in state.disabled_once
                if disabling:
                    state.disabled_once.add(client[".id"])
                else:
                    state.disabled_once.discard(client[".id"])
        if client is None:
            return self.error(400, "Bad Request", "no such item (%s)" % key)
        self.log("PPPOE %sd %s" % (command, client["name"]))
        if came_back:
            self.log("RECONNECT done (rest %s)" % client["name"])
        return self.answer_json(200, [])

    def error(self, code, message, detail):
        return self.answer_json(code, {"error": code, "message": message, "detail": detail})
