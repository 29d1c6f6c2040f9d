"""A smart plug of the Shelly second generation: its RPC over HTTP GET (/rpc/METHOD?...)
behind Digest authentication with SHA-256, the user always "admin", the realm the
device's id. Switch.Set with id=0, on=false and toggle_after=N turns the outlet off and
has the plug itself turn it on again N seconds later (told in the transcript when it
comes, within the program's time limit); Switch.GetStatus gives the outlet's state."""

import threading

from simulator.digest_auth import DigestGuard
from simulator.web_base import RequestHandler

USER = "admin"
DEVICE_ID = "shellyplusplugs-a8032ab1c2d3"


class ShellyState:
    def __init__(self, password):
        self.digest = DigestGuard(DEVICE_ID, ["SHA-256"], USER, password)
        self.on = True
        self.timer = None
        self.lock = threading.Lock()


class ShellyHandler(RequestHandler):
    def route(self, method, url, field, body):
        guard = self.server.state.digest
        if method != "GET" or not url.path.startswith("/rpc/"):
            return self.answer(404, "No such page.")
        if not guard.check(self, method):
            return self.send_unauthorized(guard)
        name = url.path[len("/rpc/"):]
        if field("id") != "0":
            return self.rpc_error(-105, "Argument 'id', value %s not found!" % field("id"))
        if name == "Switch.GetStatus":
            with self.server.state.lock:
                return self.answer_json(200, {"id": 0, "source": "http",
                                              "output": self.server.state.on})
        if name == "Switch.Set":
            return self.switch_set(field)
        return self.rpc_error(404, "No handler for %s" % name)

    def switch_set(self, field):
        state = self.server.state
        on = {"true": True, "false": False}.get(field("on"))
        if on is None:
            return self.rpc_error(-103, "Invalid argument 'on'!")
        toggle_after = field("toggle_after")
        seconds = None
        if toggle_after:
            try:
                seconds = float(toggle_after)
            except ValueError:
                return self.rpc_error(-103, "Invalid argument 'toggle_after'!")
        with state.lock:
            was_on = state.on
            state.on = on
            if state.timer is not None:
                state.timer.cancel()
                state.timer = None
            if seconds is not None:
                state.timer = threading.Timer(seconds, self.toggle_back, args=(not on,))
                state.timer.daemon = True
                state.timer.start()
        if seconds is None:
            self.log("SWITCH 0 %s, no toggle_after: it stays so" % ("on" if on else "off"))
        else:
            self.log("SWITCH 0 %s, toggle_after %g s: the plug turns it %s by itself"
                     % ("on" if on else "off", seconds, "off" if on else "on"))
        return self.answer_json(200, {"was_on": was_on})

    def toggle_back(self, on):
        with self.server.state.lock:
            self.server.state.on = on
            self.server.state.timer = None
        self.log("SWITCH 0 %s (toggle_after)" % ("on" if on else "off"))

    def send_unauthorized(self, guard):
        self.log("answer 401")
        body = b'{"code": 401, "message": "Unauthorized"}'
        return self.send_body(401, guard.challenges(), "application/json", body)

    def rpc_error(self, code, message):
        return self.answer_json(400, {"code": code, "message": message})
