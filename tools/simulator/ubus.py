"""OpenWrt's ubus over HTTP (/ubus, JSON-RPC 2.0, as rpcd's uhttpd plugin answers it).

A "call" with the all-zero session, object "session", method "login" and the router's
username and password gives result [0, {"ubus_rpc_session": ID, ...}]; a refused login
gives [6]. With that session, "network.interface.wan" "down" and "up" take the WAN down
and up again ([0]). A session that is not one, or one whose rights do not reach the call
(--ubus-deny), gets error -32002 "Access denied", as rpcd's ACLs answer."""

import json
import secrets
import threading

from simulator.transcript import quoted
from simulator.web_base import RequestHandler

NO_SESSION = "0" * 32
UBUS_STATUS_OK = 0
UBUS_STATUS_PERMISSION_DENIED = 6


class UbusState:
    def __init__(self, deny_network=False):
        self.sessions = {}              # session id -> whether its WAN was taken down
        self.deny_network = deny_network
        self.lock = threading.Lock()


class UbusHandler(RequestHandler):
    def route(self, method, url, field, body):
        if url.path != "/ubus":
            return self.answer(404, "No such page.")
        if method != "POST":
            return self.answer(405, "Method not allowed.")
        try:
            request = json.loads(body.decode("utf-8"))
        except ValueError:
            return self.rpc_error(None, -32700, "Parse error")
        if not isinstance(request, dict):
            return self.rpc_error(None, -32600, "Invalid request")
        rpc_id = request.get("id")
        params = request.get("params")
        if (request.get("jsonrpc") != "2.0" or request.get("method") != "call"
                or not isinstance(params, list) or len(params) != 4
                or not all(isinstance(p, str) for p in params[:3])
                or not isinstance(params[3], dict)):
            return self.rpc_error(rpc_id, -32600, "Invalid request")
        session, obj, name, args = params
        if (obj, name) == ("session", "login") and session == NO_SESSION:
            return self.login(rpc_id, args)
        state = self.server.state
        with state.lock:
            known = session in state.sessions
        if not known or (obj.startswith("network.") and state.deny_network):
            self.log("ACCESS denied: %s %s" % (obj, name))
            return self.rpc_error(rpc_id, -32002, "Access denied")
        if obj == "network.interface.wan" and name in ("down", "up"):
            return self.wan(rpc_id, session, name)
        if obj not in ("session", "network.interface.wan"):
            return self.rpc_error(rpc_id, -32000, "Object not found")
        return self.rpc_error(rpc_id, -32601, "Method not found")

    def login(self, rpc_id, args):
        router, state = self.server.router, self.server.state
        user, password = args.get("username"), args.get("password")
        name = quoted(str(user).encode("utf-8"))
        if (user, password) != (router.user, router.password):
            self.log("LOGIN failed (ubus) user " + name)
            return self.rpc_result(rpc_id, [UBUS_STATUS_PERMISSION_DENIED])
        session = secrets.token_hex(16)
        with state.lock:
            state.sessions[session] = False
        self.log("LOGIN ok (ubus) user %s, ubus_rpc_session=%s" % (name, session))
        return self.rpc_result(rpc_id, [UBUS_STATUS_OK, {
            "ubus_rpc_session": session, "timeout": 300, "expires": 300,
            "acls": {"ubus": {"network.interface.*": ["up", "down"]}},
            "data": {"username": user}}])

    def wan(self, rpc_id, session, name):
        state = self.server.state
        with state.lock:
            was_down = state.sessions[session]
            state.sessions[session] = name == "down"
        self.log("WAN %s" % name)
        if name == "up" and was_down:
            self.log("RECONNECT done (ubus network.interface.wan)")
        return self.rpc_result(rpc_id, [UBUS_STATUS_OK])

    def rpc_result(self, rpc_id, result):
        return self.answer_json(200, {"jsonrpc": "2.0", "id": rpc_id, "result": result})

    def rpc_error(self, rpc_id, code, message):
        return self.answer_json(200, {"jsonrpc": "2.0", "id": rpc_id,
                                      "error": {"code": code, "message": message}})
