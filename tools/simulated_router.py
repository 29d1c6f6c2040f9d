#!/usr/bin/env python3
"""A home router on loopback, for trying Vintalo without a real one.

It offers a telnet console (login, password, a prompt and a "reconnect" command), the
same console over SSH (password or keyboard-interactive login, with paramiko, from the
python3-paramiko package; an interpreter without it hands over to Debian's
/usr/bin/python3 when that has it), and a web interface (a page behind basic
authentication, a login form that sets a session cookie and redirects, and a "reconnect"
action that needs the cookie), over http and,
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
DeviceConfig:1#Reboot reboots.

Each on a port of its own, it also plays the other devices people reconnect with (each
module under simulator/ says what it answers): the login_sid.lua login of DSL/cable
routers (MD5 and PBKDF2 challenges) with the online monitor's reconnect, OpenWrt's ubus
JSON-RPC, RouterOS's REST API over https, the web API of HiLink LTE routers, a Shelly
plug of the second generation; with --ssh-shell openwrt the SSH console is an OpenWrt
shell ("ifup wan"); with --modem-tty PATH it is a USB modem's AT port on that terminal.
Everything it receives is written to standard output, one line per item, with the time
of day:

    HH:MM:SS.mmm CHANNEL TEXT

CHANNEL is "router", "telnet", "ssh", "http", "https" (the web interface on its https
port, with the same lines as "http"), "tr064" (the TR-064 port, with the same request
lines as "http"), or "loginsid", "ubus", "rest", "hilink", "shelly" (the other web
faces, the same request lines again) and "modem". Lines that tests may look for:

    router listening telnet ADDR:PORT http ADDR:PORT
    router listening https ADDR:PORT pin sha256//BASE64   (or: router https off: REASON)
    router listening ssh ADDR:PORT key SHA256:BASE64      (or: router ssh off: REASON)
    router listening tr064 ADDR:PORT digest SHA-256,MD5   (or: router tr064 off)
    router listening loginsid ADDR:PORT                   (each of these, or: router NAME off)
    router listening ubus ADDR:PORT
    router listening rest ADDR:PORT pin sha256//BASE64    (or: router rest off: REASON)
    router listening hilink ADDR:PORT
    router listening shelly ADDR:PORT
    router listening modem PATH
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
    ssh RECONNECT done (ssh)                    (the OpenWrt shell: RECONNECT done (ssh ifup
                                                wan), REBOOT done (ssh))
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
    tr064 SOAP body ok: SERVICE-TYPE#ACTION     (or SOAP body wrong: WHY)
    tr064 RECONNECT done (tr064 SERVICE)        (SERVICE: WANIPConnection or WANPPPConnection)
    tr064 REBOOT done (tr064)
    loginsid LOGIN ok (md5) user "NAME", sid=SID        (or pbkdf2; or LOGIN failed (...): WHY)
    loginsid RECONNECT done (login_sid)         (after DISCONNECT done and CONNECT done)
    loginsid LOGOUT sid=SID
    ubus LOGIN ok (ubus) user "NAME", ubus_rpc_session=ID   (or LOGIN failed (ubus))
    ubus RECONNECT done (ubus network.interface.wan)  (after WAN down and WAN up)
    ubus ACCESS denied: OBJECT METHOD
    rest AUTH ok (rest) user "NAME"             (or AUTH failed (rest))
    rest PPPOE disabled pppoe-out1              (and: PPPOE enabled pppoe-out1)
    rest RECONNECT done (rest pppoe-out1)
    hilink LOGIN ok (hilink) user "NAME", password_type 4, SessionID=ID  (or LOGIN failed)
    hilink TOKEN refused: WHY
    hilink REBOOT done (hilink device/control 1)   (2: FACTORY RESET done (...))
    shelly DIGEST ok user "admin" algorithm SHA-256       (or DIGEST failed (shelly): WHY)
    shelly SWITCH 0 off, toggle_after 30 s: the plug turns it on by itself
    shelly SWITCH 0 on (toggle_after)
    modem recv line "AT+CFUN=1,1"
    modem RESET done (AT+CFUN=1,1)
    router ending: time limit reached           (or ending: signal SIGTERM)

Received credentials are shown as they crossed the wire (these are test credentials of
a simulator), on lines that end with "[credentials, shown as received]".

The program ends by itself after --time-limit seconds, and on SIGTERM or SIGINT.
Port 0 picks a free port, -1 turns a face off; the "listening" line tells which. The SSH
host key is made anew at each start; the "listening ssh" line gives its fingerprint, as
ssh-keygen -l prints it.
"""

import argparse
import signal
import socket
import sys
import threading

# The source tree stays as it is: no compiled modules beside the simulator's own.
sys.dont_write_bytecode = True

from simulator.at_modem import AtModem
from simulator.digest_auth import HASHES, DigestGuard
from simulator.hilink import HiLinkHandler, HiLinkState
from simulator.login_sid import LoginSidHandler, LoginSidState
from simulator.routeros_rest import RestHandler, RestState
from simulator.shelly import ShellyHandler, ShellyState
from simulator.ssh_console import SHELLS, load_paramiko, make_ssh_server
from simulator.telnet_console import TelnetServer, TelnetSession
from simulator.tr064 import OPAQUE, REALM, Tr064Handler
from simulator.transcript import Router, Transcript
from simulator.ubus import UbusHandler, UbusState
from simulator.web_base import SecureWebServer, WebServer, make_certificate
from simulator.web_interface import WebHandler

# The web faces of their own: option, channel, default port, handler, over TLS, the
# maker of the state its server keeps.
WEB_FACES = [
    ("login_sid", "loginsid", 8081, LoginSidHandler, False, lambda args: LoginSidState()),
    ("ubus", "ubus", 8082, UbusHandler, False, lambda args: UbusState(args.ubus_deny)),
    ("rest", "rest", 8444, RestHandler, True, lambda args: RestState()),
    ("hilink", "hilink", 8083, HiLinkHandler, False, lambda args: HiLinkState()),
    ("shelly", "shelly", 8084, ShellyHandler, False, lambda args: ShellyState(args.password)),
]


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description="A simulated router on loopback: telnet and SSH console, web interface, "
        "TR-064, and the web faces of other devices.",
        formatter_class=argparse.ArgumentDefaultsHelpFormatter)
    parser.add_argument("--address", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--telnet-port", type=int, default=23, help="0 picks a free port")
    parser.add_argument("--http-port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--https-port", type=int, default=8443,
                        help="0 picks a free port, -1 turns https off")
    parser.add_argument("--ssh-port", type=int, default=2222,
                        help="0 picks a free port, -1 turns SSH off")
    parser.add_argument("--ssh-shell", choices=SHELLS, default="router",
                        help="the shell behind the SSH login")
    parser.add_argument("--tr064-port", type=int, default=49000,
                        help="0 picks a free port, -1 turns TR-064 off")
    parser.add_argument("--digest-algorithms", default="SHA-256,MD5",
                        help="what the TR-064 challenges offer, in this order "
                             "(SHA-256 and MD5)")
    for option, channel, port, _, secure, _ in WEB_FACES:
        parser.add_argument("--%s-port" % option.replace("_", "-"), type=int, default=port,
                            help="the %s face%s: 0 picks a free port, -1 turns it off"
                            % (channel, " (https)" if secure else ""))
    parser.add_argument("--ubus-deny", action="store_true",
                        help="ubus sessions may not call network objects (Access denied)")
    parser.add_argument("--modem-tty", metavar="PATH",
                        help="answer AT commands on this terminal device, as a USB modem")
    parser.add_argument("--user", default="admin", help="user name of every face")
    parser.add_argument("--password", default="admin", help="password of every face")
    parser.add_argument("--time-limit", type=float, default=120.0,
                        help="seconds after which the program ends by itself")
    args = parser.parse_args(argv)
    if args.time_limit <= 0:
        parser.error("--time-limit must be positive")
    args.algorithms = args.digest_algorithms.split(",")
    if not args.algorithms or any(a not in HASHES for a in args.algorithms):
        parser.error("--digest-algorithms takes SHA-256 and MD5, separated by commas")
    return args


class Faces:
    """The servers made from the options, with the lines that tell where they listen."""

    def __init__(self, args, router):
        self.servers, self.lines, self.modem = [], [], None
        self.certificate, self.certificate_why = None, None
        self.args, self.router = args, router

    def tls(self):
        """One certificate for every TLS face, made when the first asks for it."""
        if self.certificate is None and self.certificate_why is None:
            self.certificate, self.certificate_why = make_certificate(self.args.address)
        return self.certificate, self.certificate_why

    def add(self, server):
        server.router = self.router
        self.servers.append(server)
        return server

    def make(self, paramiko):
        args, router = self.args, self.router
        telnet = self.add(TelnetServer((args.address, args.telnet_port), TelnetSession))
        web = self.add(WebServer((args.address, args.http_port), WebHandler))
        https_line = "https off: turned off"
        if args.https_port >= 0:
            made, why = self.tls()
            https_line = "https off: %s" % why
            if made is not None:
                secure = self.add(SecureWebServer((args.address, args.https_port), WebHandler,
                                                  made[0]))
                https_line = "listening https %s:%d pin %s" % (*secure.server_address[:2],
                                                                made[1])
        self.lines.append(https_line)
        self.lines.append("listening telnet %s:%d http %s:%d" % (*telnet.server_address[:2],
                                                                 *web.server_address[:2]))
        ssh_line = "ssh off: turned off"
        if args.ssh_port >= 0:
            made, why = make_ssh_server(paramiko, args.address, args.ssh_port, args.ssh_shell)
            ssh_line = "ssh off: %s" % why
            if made is not None:
                ssh = self.add(made[0])
                ssh_line = "listening ssh %s:%d key %s" % (*ssh.server_address[:2], made[1])
        self.lines.append(ssh_line)
        self.lines.append("tr064 off")
        if args.tr064_port >= 0:
            tr064 = self.add(WebServer((args.address, args.tr064_port), Tr064Handler, "tr064"))
            tr064.digest = DigestGuard(REALM, args.algorithms, args.user, args.password, OPAQUE)
            self.lines[-1] = "listening tr064 %s:%d digest %s" % (
                *tr064.server_address[:2], ",".join(args.algorithms))
        for option, channel, _, handler, secure, state in WEB_FACES:
            self.web_face(option, channel, handler, secure, state)

    def web_face(self, option, channel, handler, secure, state):
        args = self.args
        port = getattr(args, option + "_port")
        if port < 0:
            self.lines.append("%s off" % channel)
            return
        if secure:
            made, why = self.tls()
            if made is None:
                self.lines.append("%s off: %s" % (channel, why))
                return
            server = SecureWebServer((args.address, port), handler, made[0], channel)
        else:
            server = WebServer((args.address, port), handler, channel)
        self.add(server).state = state(args)
        self.lines.append("listening %s %s:%d%s" % (channel, *server.server_address[:2],
                                                    " pin " + made[1] if secure else ""))


def main(argv=None):
    args = parse_arguments(argv)
    # Before anything listens: it may hand the program over to another interpreter.
    paramiko = load_paramiko() if args.ssh_port >= 0 else None

    transcript = Transcript(sys.stdout)
    router = Router(args.user, args.password, transcript)
    faces = Faces(args, router)
    try:
        faces.make(paramiko)
    except OSError as error:
        print("simulated_router: cannot listen on %s: %s" % (args.address, error),
              file=sys.stderr)
        return 2
    if args.modem_tty is not None:
        try:
            faces.modem = AtModem(args.modem_tty, router)
        except OSError as error:
            print("simulated_router: cannot open %s: %s" % (args.modem_tty, error),
                  file=sys.stderr)
            return 2
        faces.lines.append("listening modem %s" % args.modem_tty)

    stop = threading.Event()
    reason = ["time limit reached"]

    def on_signal(number, _frame):
        reason[0] = "signal " + signal.Signals(number).name
        stop.set()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    for server in faces.servers:
        threading.Thread(target=server.serve_forever, args=(0.1,), daemon=True).start()
    if faces.modem is not None:
        faces.modem.start()
    for line in faces.lines:
        transcript.line("router", line)

    stop.wait(args.time_limit)
    transcript.line("router", "ending: " + reason[0])
    for server in faces.servers:
        server.shutdown()
        server.server_close()
    if faces.modem is not None:
        faces.modem.stop()
    with router.lock:
        for sock in router.open_sockets:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
